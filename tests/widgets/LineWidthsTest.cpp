#include "widgets/LineWidths.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <map>

namespace {

// Big-endian words of a font table, in order.
struct Words
{
    QByteArray bytes;

    Words& u16(quint32 value)
    {
        bytes.append(char(value >> 8)).append(char(value));
        return *this;
    }
    Words& u32(quint32 value) { return u16(value >> 16).u16(value & 0xFFFF); }
    Words& tag(const char* name) { return bytes.append(name, 4), *this; }
    Words& repeat(int count, quint16 value)
    {
        for (int i = 0; i < count; ++i)
            u16(value);
        return *this;
    }
    Words& add(const QByteArray& more) { return bytes.append(more), *this; }
    quint16 size() const { return quint16(bytes.size()); }
};

// A font of the letters a to f, each a square 600 units wide, with the layout tables given, under
// a family name of its own.
QByteArray craftedFont(const QString& family, const std::map<QByteArray, QByteArray>& layout)
{
    const quint16 glyphs = 7;  // .notdef and a to f
    std::map<QByteArray, QByteArray> tables = layout;

    Words head;
    head.u32(0x10000).u32(0x10000).u32(0).u32(0x5F0F3CF5).u16(0xB).u16(1000).repeat(8, 0);
    head.u16(0).u16(0).u16(600).u16(700).u16(0).u16(8).u16(2).u16(0).u16(0);
    tables["head"] = head.bytes;
    Words hhea;
    hhea.u32(0x10000).u16(800).u16(quint16(-200)).u16(0).u16(600).u16(0).u16(0).u16(600).u16(1).u16(0);
    hhea.u16(0).repeat(4, 0).u16(0).u16(glyphs);
    tables["hhea"] = hhea.bytes;
    Words maxp;
    maxp.u32(0x10000).u16(glyphs).u16(4).u16(1).repeat(2, 0).u16(2).repeat(8, 0);
    tables["maxp"] = maxp.bytes;
    Words hmtx, glyf, loca;
    for (quint16 g = 0; g < glyphs; ++g) {
        hmtx.u16(600).u16(50);
        loca.u16(glyf.size() / 2);
        // One contour: (50,0) (550,0) (550,700) (50,700), on the curve, as words.
        glyf.u16(1).u16(50).u16(0).u16(550).u16(700).u16(3).u16(0);
        glyf.bytes.append(4, char(1));
        glyf.u16(50).u16(500).u16(0).u16(quint16(-500)).u16(0).u16(0).u16(700).u16(0);
    }
    loca.u16(glyf.size() / 2);
    tables["hmtx"] = hmtx.bytes;
    tables["glyf"] = glyf.bytes;
    tables["loca"] = loca.bytes;
    // a to f as glyphs 1 to 6, and the closing segment.
    Words cmap;
    cmap.u16(0).u16(1).u16(3).u16(1).u32(12);
    cmap.u16(4).u16(16 + 2 * 8).u16(0).u16(4).u16(4).u16(1).u16(0);
    cmap.u16('f').u16(0xFFFF).u16(0).u16('a').u16(0xFFFF).u16(quint16(1 - 'a')).u16(1).u16(0).u16(0);
    tables["cmap"] = cmap.bytes;
    Words name, strings;
    const QString names[] = {family, QStringLiteral("Regular"), family, QString(family).remove(' ')};
    const quint16 ids[] = {1, 2, 4, 6};
    name.u16(0).u16(4).u16(6 + 12 * 4);
    for (int i = 0; i < 4; ++i) {
        name.u16(3).u16(1).u16(0x409).u16(ids[i]).u16(2 * names[i].size()).u16(strings.size());
        for (QChar c : names[i])
            strings.u16(c.unicode());
    }
    tables["name"] = name.add(strings.bytes).bytes;
    tables["post"] = Words().u32(0x30000).repeat(14, 0).bytes;

    Words font;
    const quint16 count = quint16(tables.size());
    font.u32(0x10000).u16(count).u16(128).u16(3).u16(count * 16 - 128);
    qsizetype offset = 12 + 16 * count;
    QByteArray data;
    for (auto& [tag, bytes] : tables) {
        while (bytes.size() % 4)
            bytes.append('\0');
        quint32 sum = 0;
        for (qsizetype i = 0; i < bytes.size(); i += 4)
            sum += quint32(uchar(bytes[i])) << 24 | uchar(bytes[i + 1]) << 16 | uchar(bytes[i + 2]) << 8 | uchar(bytes[i + 3]);
        font.tag(tag.constData()).u32(sum).u32(quint32(offset)).u32(quint32(bytes.size()));
        offset += bytes.size();
        data += bytes;
    }
    return font.bytes + data;
}

// A layout table of one script, whose default language takes feature 0, a `liga` of `lookups`
// lookups, all of them the same lookup of `type` made of `subtables` times the same subtable.
QByteArray layoutTable(int lookups, quint16 type, int subtables, const QByteArray& subtable)
{
    Words t;
    const quint16 featureList = 30, lookupList = featureList + 12 + 2 * lookups;
    t.u32(0x10000).u16(10).u16(featureList).u16(lookupList);
    t.u16(1).tag("DFLT").u16(8).u16(4).u16(0).u16(0).u16(0xFFFF).u16(1).u16(0);
    t.u16(1).tag("liga").u16(8).u16(0).u16(lookups);
    for (int l = 0; l < lookups; ++l)
        t.u16(l);
    t.u16(lookups).repeat(lookups, 2 + 2 * lookups);
    t.u16(type).u16(0).u16(subtables).repeat(subtables, 6 + 2 * subtables);
    return t.add(subtable).bytes;
}

// A coverage of `count` glyphs from glyph 100 on: none of the letters.
QByteArray coverage(int count)
{
    Words c;
    c.u16(1).u16(count);
    for (int g = 0; g < count; ++g)
        c.u16(100 + g);
    return c.bytes;
}

// A rule at the glyphs of a coverage of `glyphs`: each put for itself, or moved by nothing.
QByteArray single(int glyphs) { return Words().u16(1).u16(6).u16(0).add(coverage(glyphs)).bytes; }

// Ligatures of `glyphs` glyphs starting at each of `firsts` glyphs, every set the same one of
// `ligatures`.
QByteArray ligatures(int firsts, int ligatures, int glyphs)
{
    Words t;
    const quint16 set = 6 + 2 * firsts;
    t.u16(1).u16(set + 2 + 2 * ligatures + 2 + 2 * glyphs).u16(firsts).repeat(firsts, set);
    t.u16(ligatures).repeat(ligatures, 2 + 2 * ligatures);
    t.u16(100).u16(glyphs).repeat(glyphs - 1, 101);
    return t.add(coverage(firsts)).bytes;
}

// `scripts` scripts, all the same script of `languages` languages.
QByteArray languages(int scripts, int languages)
{
    Words t;
    const quint16 script = 2 + 6 * scripts, language = 4 + 6 * languages;
    const quint16 featureList = 10 + script + language + 6, lookupList = featureList + 12;
    t.u32(0x10000).u16(10).u16(featureList).u16(lookupList);
    t.u16(scripts);
    for (int s = 0; s < scripts; ++s)
        t.tag("latn").u16(script);
    t.u16(0).u16(languages);
    for (int l = 0; l < languages; ++l)
        t.tag("ENG ").u16(language);
    t.u16(0).u16(0xFFFF).u16(0);
    t.u16(1).tag("liga").u16(8).u16(0).u16(0);
    return t.u16(0).bytes;
}

// `features` features, all the same feature applying lookup 0 `indices` times over.
QByteArray features(int features, int indices)
{
    Words t;
    const quint16 featureList = 30, lookupList = featureList + 2 + 6 * features + 4 + 2 * indices;
    t.u32(0x10000).u16(10).u16(featureList).u16(lookupList);
    t.u16(1).tag("DFLT").u16(8).u16(4).u16(0).u16(0).u16(0xFFFF).u16(1).u16(0);
    t.u16(features);
    for (int f = 0; f < features; ++f)
        t.tag("liga").u16(2 + 6 * features);
    t.u16(0).u16(indices).repeat(indices, 0);
    t.u16(1).u16(4).u16(1).u16(0).u16(1).u16(8);
    return t.add(single(1)).bytes;
}

// Glyph classes of `ranges` ranges of marks, each of glyph 100 to the last.
QByteArray markRanges(int ranges)
{
    Words t;
    t.u32(0x10000).u16(12).u16(0).u16(0).u16(0).u16(2).u16(ranges);
    for (int r = 0; r < ranges; ++r)
        t.u16(100).u16(0xFFFF).u16(3);
    return t.bytes;
}

// The family of the font made of `data`, taken in by the font database for the rest of the run.
QString installed(const QByteArray& data)
{
    const int id = QFontDatabase::addApplicationFontFromData(data);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.value(0);
}

// The width of `text` as Qt lays it out in one line, in 64ths of a pixel.
qint64 laidOut(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    return qRound64(line.naturalTextWidth() * 64);
}

}  // namespace

// A font whose layout tables declare entries without end, offsets pointing back at what was read,
// is read only so far: every text of it goes to Qt's full layout. The same tables declaring few
// leave the letters, which no rule of them touches, summed as Qt lays them out.
TEST(LineWidths, AFontWhoseTablesDeclareWithoutEndHasItsTextsLaidOutInFull)
{
    struct Case
    {
        const char* what;
        const char* table;
        QByteArray few, many;
    };
    const Case cases[] = {
        {"lookups × subtables × coverage glyphs", "GSUB", layoutTable(3, 1, 3, single(3)),
         layoutTable(300, 1, 300, single(300))},
        {"positioning lookups × subtables × coverage glyphs", "GPOS", layoutTable(3, 1, 3, single(3)),
         layoutTable(300, 1, 300, single(300))},
        {"ligature sets × ligatures", "GSUB", layoutTable(1, 4, 1, ligatures(3, 3, 2)),
         layoutTable(1, 4, 1, ligatures(100, 100, 2))},
        {"scripts × languages", "GSUB", languages(3, 3), languages(3000, 3000)},
        {"features × lookup indices", "GSUB", features(3, 3), features(3000, 3000)},
        {"mark class ranges", "GDEF", markRanges(1), markRanges(300)},
    };
    const QString text = QStringLiteral("facade");
    int n = 0;
    for (const Case& c : cases) {
        for (bool many : {false, true}) {
            const QString family = installed(craftedFont(QStringLiteral("Crafted Layout %1").arg(++n),
                                                         {{c.table, many ? c.many : c.few}}));
            ASSERT_FALSE(family.isEmpty()) << c.what;
            QFont font(family);
            font.setPixelSize(16);
            const std::optional<qint64> width = ms::LineWidths(font).of(text);
            if (many) {
                EXPECT_EQ(width, std::nullopt) << c.what;
            } else {
                ASSERT_TRUE(width.has_value()) << c.what;
                EXPECT_EQ(*width, laidOut(text, font)) << c.what;
            }
        }
    }
}

// The fonts of the shop's desktop are read whole: the program's own Song face and the Chinese
// face beside it sum names, codes and notes, and a Latin face with kerning, ligatures and marks
// sums what none of them touch, as Qt lays them out.
TEST(LineWidths, TheDesktopsFontsSumTheirTexts)
{
    QFont zenHei(QStringLiteral("WenQuanYi Zen Hei")), dejaVu(QStringLiteral("DejaVu Sans"));
    zenHei.setPointSize(9);
    dejaVu.setPointSize(9);
    const QStringList chinese = {QStringLiteral("会员资料"), QStringLiteral("欧阳春晓（东区）"), QStringLiteral("M00012-0001"),
                                 QStringLiteral("shop 12")};
    const struct
    {
        QFont font;
        QStringList texts;
    } cases[] = {{QApplication::font(), chinese}, {zenHei, chinese}, {dejaVu, {QStringLiteral("1234567890")}}};
    for (const auto& [font, texts] : cases) {
        const std::string what = font.family().toStdString();
        ASSERT_EQ(QFontInfo(font).family(), font.family()) << what << " is not installed";
        const ms::LineWidths widths(font);
        for (const QString& text : texts) {
            const std::optional<qint64> width = widths.of(text);
            ASSERT_TRUE(width.has_value()) << what << ": " << text.toStdString();
            EXPECT_EQ(*width, laidOut(text, font)) << what << ": " << text.toStdString();
        }
    }
}
