#include "widgets/LineWidths.h"

#include <QByteArray>
#include <QGlyphRun>
#include <QTextLayout>

#include <algorithm>
#include <cctype>
#include <climits>

namespace ms {

struct LineWidths::Char
{
    enum State : quint8 { Unknown, Summed, Other };
    State state = Unknown;
    bool ligature = false;  // its glyph is the first of a ligature of the font
    quint16 glyph = 0;
    qint32 advance = 0;   // in 64ths of a pixel
    qint32 overhang = 0;  // ink past the advance, counted where the character ends a line
};

namespace {

// A table of the font, every read checked against its length; a read past it spoils the table.
// Each entry read of a count the table declares is paid for from the font's budget (`step`):
// offsets may point back at tables already read, so a small table may declare without end.
class Table
{
public:
    Table(QByteArray data, qsizetype& budget) : data_(std::move(data)), budget_(budget) {}

    bool empty() const { return data_.isEmpty(); }
    bool spoilt() const { return spoilt_; }
    void spoil() const { spoilt_ = true; }
    quint16 u16(qsizetype at) const
    {
        if (at < 0 || at > data_.size() - 2)
            return spoil(), 0;
        return quint16(uchar(data_[at]) << 8 | uchar(data_[at + 1]));
    }
    quint32 u32(qsizetype at) const { return quint32(u16(at)) << 16 | u16(at + 2); }
    // An offset from `base`; none (0) or one past the table spoils it, as every offset read here
    // must point into it.
    qsizetype at(qsizetype base, qsizetype offsetAt) const
    {
        const quint16 offset = u16(offsetAt);
        if (offset == 0 || base + offset > data_.size() - 2)
            spoil();
        return base + offset;
    }
    // The count at `at` of records of `size` bytes from `first`; records past the table spoil it.
    quint16 count(qsizetype at, qsizetype first, qsizetype size) const
    {
        const quint16 n = u16(at);
        if (first + n * size > data_.size())
            spoil();
        return spoilt_ ? 0 : n;
    }
    // Pays for `n` entries read: false once the table is spoilt, as running out of budget spoils it.
    bool step(qsizetype n = 1) const
    {
        budget_ -= n;
        if (budget_ < 0)
            spoil();
        return !spoilt_;
    }
    QByteArray tag(qsizetype at) const
    {
        if (at < 0 || at > data_.size() - 4)
            return spoil(), QByteArray();
        return data_.mid(at, 4);
    }

private:
    QByteArray data_;
    qsizetype& budget_;
    mutable bool spoilt_ = false;
};

// Features a shaper applies to a left-to-right line only when asked for them (vertical forms,
// alternates, figure styles, widths); the fraction features only around a fraction slash,
// which is never summed. Any other feature of the font counts, a tag unknown here too.
bool askedFor(const QByteArray& tag)
{
    static const char* const Tags[] = {
        "aalt", "afrc", "c2pc", "c2sc", "case", "cpct", "cpsp", "cswh", "dlig", "dnom", "expt", "falt", "frac",
        "fwid", "halt", "hist", "hkna", "hlig", "hngl", "hojo", "hwid", "ital", "jp04", "jp78", "jp83", "jp90",
        "lfbd", "lnum", "mgrk", "nalt", "nlck", "numr", "onum", "opbd", "ordn", "ornm", "palt", "pcap", "pkna",
        "pnum", "pwid", "qwid", "rtbd", "ruby", "salt", "sinf", "size", "smcp", "smpl", "subs", "sups", "swsh",
        "titl", "tnum", "trad", "twid", "unic", "valt", "vert", "vhal", "vkna", "vkrn", "vpal", "vrt2", "vrtr",
        "zero"};
    for (const char* t : Tags)
        if (tag == t)
            return true;
    auto digits = [&] { return tag.size() == 4 && std::isdigit(uchar(tag[2])) && std::isdigit(uchar(tag[3])); };
    return (tag.startsWith("ss") || tag.startsWith("cv")) && digits();
}

}  // namespace

// The glyphs at which a rule of the font's layout tables may start, and its ligatures, each by
// its first glyph. A table this does not read, or cannot, leaves no glyph free of rules; so does
// a font whose tables take more reading than `Budget` allows.
class LineWidths::Rules
{
public:
    // Entries read of the counts a font's tables declare (records, lookups, subtables, glyphs of
    // a coverage or a class range, ligatures and their glyphs), all its tables together, and the
    // ligatures kept: a desktop's fonts read up to some tens of thousands and keep a few dozen;
    // the whole budget is read in a few milliseconds.
    static constexpr qsizetype Budget = qsizetype(1) << 20;
    static constexpr std::size_t Kept = 1 << 12;

    explicit Rules(const QRawFont& font)
    {
        if (!font.isValid()) {
            all_ = true;
            return;
        }
        // The tables of Apple's layout, which a shaper applies instead.
        for (const char* name : {"morx", "mort", "kerx", "trak"})
            if (!font.fontTable(name).isEmpty())
                all_ = true;
        if (all_)
            return;
        readLayout(Table(font.fontTable("GSUB"), budget_), true);
        readLayout(Table(font.fontTable("GPOS"), budget_), false);
        readMarks(Table(font.fontTable("GDEF"), budget_));
        readKerning(Table(font.fontTable("kern"), budget_));
    }

    bool startsRule(quint16 glyph) const { return all_ || starts_[glyph]; }
    const std::vector<std::vector<quint16>>* ligatures(quint16 glyph) const
    {
        const auto found = ligatures_.find(glyph);
        return found == ligatures_.end() ? nullptr : &found->second;
    }

private:
    void readLayout(const Table& t, bool substitution)
    {
        if (t.empty() || all_)
            return;
        const quint16 major = t.u16(0), minor = t.u16(2);
        const qsizetype scripts = t.at(0, 4), features = t.at(0, 6), lookups = t.at(0, 8);
        // Features swapped in by a variable font's settings: not read here.
        if (major != 1 || (minor >= 1 && t.u32(10) != 0))
            return void(all_ = true);

        // A language's required feature applies whatever its tag.
        const quint16 featureCount = t.count(features, features + 2, 6);
        std::vector<bool> required(featureCount);
        for (quint16 s = 0, n = t.count(scripts, scripts + 2, 6); s < n && t.step(); ++s) {
            const qsizetype script = t.at(scripts, scripts + 2 + 6 * s + 4);
            std::vector<qsizetype> languages;
            if (t.u16(script) != 0)
                languages.push_back(t.at(script, script));
            for (quint16 l = 0, m = t.count(script + 2, script + 4, 6); l < m && t.step(); ++l)
                languages.push_back(t.at(script, script + 4 + 6 * l + 4));
            for (qsizetype language : languages) {
                const quint16 index = t.u16(language + 2);
                if (index < featureCount)
                    required[index] = true;
            }
        }
        const quint16 lookupCount = t.count(lookups, lookups + 2, 2);
        std::vector<bool> applied(lookupCount);
        for (quint16 f = 0; f < featureCount && t.step(); ++f) {
            const qsizetype record = features + 2 + 6 * f;
            if (!required[f] && askedFor(t.tag(record)))
                continue;
            const qsizetype feature = t.at(features, record + 4);
            for (quint16 k = 0, n = t.count(feature + 2, feature + 4, 2); k < n && t.step(); ++k) {
                const quint16 index = t.u16(feature + 4 + 2 * k);
                if (index < lookupCount)
                    applied[index] = true;
            }
        }
        for (quint16 l = 0; l < lookupCount && t.step() && !all_; ++l) {
            if (!applied[l])
                continue;
            const qsizetype lookup = t.at(lookups, lookups + 2 + 2 * l);
            const quint16 type = t.u16(lookup), flags = t.u16(lookup + 2);
            for (quint16 k = 0, n = t.count(lookup + 4, lookup + 6, 2); k < n && t.step(); ++k)
                readRule(t, substitution, type, flags, t.at(lookup, lookup + 6 + 2 * k));
        }
        if (t.spoilt())
            all_ = true;
    }

    void readRule(const Table& t, bool substitution, quint16 type, quint16 flags, qsizetype rule)
    {
        if (type == (substitution ? 7 : 9)) {  // an extension: the rule is further on
            type = t.u16(rule + 2);
            const quint32 offset = t.u32(rule + 4);
            if (t.u16(rule) != 1 || type == (substitution ? 7 : 9) || offset == 0)
                return t.spoil();
            rule += qsizetype(offset);
        }
        if (type == 0 || type > (substitution ? 8 : 9))
            return t.spoil();
        const quint16 format = t.u16(rule);
        // A ligature whose glyphs must stand in a row: one that skips base glyphs or ligatures may
        // join glyphs apart, and so starts at its first glyph whatever follows.
        if (substitution && type == 4 && format == 1 && (flags & 0x6) == 0)
            return readLigatures(t, rule);
        const bool context = type == (substitution ? 5 : 7), chain = type == (substitution ? 6 : 8);
        qsizetype coverage;
        if (context && format == 3)
            coverage = t.at(rule, rule + 6);
        else if (chain && format == 3)
            coverage = t.at(rule, rule + 6 + 2 * qsizetype(t.u16(rule + 2)));
        else
            coverage = t.at(rule, rule + 2);
        for (quint16 glyph : glyphsOf(t, coverage))
            starts_[glyph] = true;
    }

    void readLigatures(const Table& t, qsizetype rule)
    {
        const std::vector<quint16> firsts = glyphsOf(t, t.at(rule, rule + 2));
        const quint16 sets = t.count(rule + 4, rule + 6, 2);
        for (std::size_t i = 0; i < firsts.size() && i < sets && t.step(); ++i) {
            const qsizetype set = t.at(rule, rule + 6 + 2 * qsizetype(i));
            for (quint16 k = 0, n = t.count(set, set + 2, 2); k < n && t.step(); ++k) {
                const qsizetype ligature = t.at(set, set + 2 + 2 * k);
                const quint16 components = t.u16(ligature + 2);
                if (components < 2 || components > 64) {  // a glyph put for one, or past reading
                    starts_[firsts[i]] = true;
                    continue;
                }
                if (!t.step(components - 1) || ++kept_ > Kept)
                    return t.spoil();
                std::vector<quint16> rest(components - 1);
                for (quint16 c = 1; c < components; ++c)
                    rest[c - 1] = t.u16(ligature + 2 + 2 * c);
                ligatures_[firsts[i]].push_back(std::move(rest));
            }
        }
    }

    // A coverage table's glyphs in its own order.
    std::vector<quint16> glyphsOf(const Table& t, qsizetype coverage)
    {
        std::vector<quint16> glyphs;
        const quint16 format = t.u16(coverage);
        if (format == 1) {
            for (quint16 i = 0, n = t.count(coverage + 2, coverage + 4, 2); i < n && t.step(); ++i)
                glyphs.push_back(t.u16(coverage + 4 + 2 * i));
        } else if (format == 2) {
            for (quint16 i = 0, n = t.count(coverage + 2, coverage + 4, 6); i < n && t.step(); ++i) {
                const quint16 first = t.u16(coverage + 4 + 6 * i), last = t.u16(coverage + 6 + 6 * i);
                if (last < first || !t.step(last - first + 1))
                    return t.spoil(), glyphs;
                for (quint32 g = first; g <= last; ++g)
                    glyphs.push_back(quint16(g));
            }
        } else {
            t.spoil();
        }
        return glyphs;
    }

    // Glyphs the font classes as marks: a shaper sets them apart whatever character they draw.
    void readMarks(const Table& t)
    {
        if (t.empty() || all_)
            return;
        if (t.u16(0) != 1)
            return void(all_ = true);
        const qsizetype classes = t.u16(4);
        if (classes == 0)
            return;
        const quint16 format = t.u16(classes);
        if (format == 1) {
            const quint16 first = t.u16(classes + 2), count = t.count(classes + 4, classes + 6, 2);
            for (quint32 i = 0; i < count && t.step(); ++i)
                if (t.u16(classes + 6 + 2 * i) == 3 && first + i < 0x10000)
                    starts_[first + i] = true;
        } else if (format == 2) {
            for (quint16 i = 0, n = t.count(classes + 2, classes + 4, 6); i < n && t.step(); ++i) {
                const qsizetype range = classes + 4 + 6 * i;
                const quint16 first = t.u16(range), last = t.u16(range + 2);
                if (last < first)
                    t.spoil();
                else if (t.u16(range + 4) == 3 && t.step(last - first + 1))
                    for (quint32 g = first; g <= last; ++g)
                        starts_[g] = true;
            }
        } else {
            t.spoil();
        }
        if (t.spoilt())
            all_ = true;
    }

    // The older kerning table: each pair's left glyph starts a rule.
    void readKerning(const Table& t)
    {
        if (t.empty() || all_)
            return;
        if (t.u16(0) != 0)
            return void(all_ = true);
        qsizetype at = 4;
        for (quint16 s = 0, n = t.count(2, 4, 14); s < n && t.step() && !all_; ++s) {
            const quint16 length = t.u16(at + 2), format = t.u16(at + 4) >> 8, pairs = t.count(at + 6, at + 14, 6);
            if (format != 0)
                return void(all_ = true);
            for (quint16 p = 0; p < pairs && t.step(); ++p) {
                const qsizetype pair = at + 14 + 6 * p;
                if (t.u16(pair + 4) != 0)
                    starts_[t.u16(pair)] = true;
            }
            // A long subtable's length does not fit its field; its pairs tell where it ends.
            at += std::max<qsizetype>(length, 14 + 6 * qsizetype(pairs));
        }
        if (t.spoilt())
            all_ = true;
    }

    std::vector<bool> starts_ = std::vector<bool>(0x10000);
    std::unordered_map<quint16, std::vector<std::vector<quint16>>> ligatures_;
    bool all_ = false;
    qsizetype budget_ = Budget;
    std::size_t kept_ = 0;
};

namespace {

// Characters that may stand in a summed line: drawn on their own, left to right, in scripts a
// shaper sets glyph by glyph unless the font says otherwise.
bool mayBeSummed(QChar c)
{
    if (c.isSurrogate())
        return false;
    switch (c.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        break;
    }
    switch (c.direction()) {
    case QChar::DirL:
    case QChar::DirEN:
    case QChar::DirES:
    case QChar::DirET:
    case QChar::DirCS:
    case QChar::DirON:
    case QChar::DirWS:
        break;
    default:
        return false;
    }
    switch (c.script()) {
    case QChar::Script_Common:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Bopomofo:
        break;
    default:
        return false;
    }
    // A fraction slash makes the digits around it a fraction; the object replacement stands for
    // something else.
    return c.unicode() != 0x2044 && c.unicode() != 0xFFFC;
}

}  // namespace

LineWidths::LineWidths(const QFont& font) : font_(font), raw_(QRawFont::fromFont(font))
{
    // Spacing and capitals change characters and advances by their neighbours: nothing is summed.
    const bool plain = font.capitalization() == QFont::MixedCase && font.wordSpacing() == 0
                       && (font.letterSpacingType() == QFont::PercentageSpacing
                               ? font.letterSpacing() == 0 || font.letterSpacing() == 100
                               : font.letterSpacing() == 0);
    rules_ = std::make_unique<Rules>(plain ? raw_ : QRawFont());
}

LineWidths::~LineWidths() = default;

const LineWidths::Char& LineWidths::at(QChar c) const
{
    auto& page = pages_[c.unicode() >> 8];
    if (!page)
        page = std::make_unique<Char[]>(256);
    Char& k = page[c.unicode() & 0xFF];
    if (k.state == Char::Unknown)
        k = probe(c);
    return k;
}

// The character laid out alone, as the line lays it out.
LineWidths::Char LineWidths::probe(QChar c) const
{
    Char k;
    k.state = Char::Other;
    if (!mayBeSummed(c) || !raw_.supportsCharacter(c))
        return k;
    const QString text(c);
    const quint16 glyph = quint16(raw_.glyphIndexesForString(text).value(0));
    if (rules_->startsRule(glyph))
        return k;

    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    QTextLayout layout(text, font_);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(INT_MAX / 256);
    layout.endLayout();

    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() != 1 || runs[0].glyphIndexes() != QList<quint32>{glyph})
        return k;
    const QRawFont drawn = runs[0].rawFont();
    if (drawn.familyName() != raw_.familyName() || drawn.styleName() != raw_.styleName()
        || drawn.pixelSize() != raw_.pixelSize())
        return k;
    if (height_ < 0)
        height_ = line.height();
    if (line.height() != height_)
        return k;
    // A space ending a line has no ink past it; any other character may.
    const qint64 natural = qRound64(line.naturalTextWidth() * 64), advance = qRound64(line.horizontalAdvance() * 64);
    if (advance <= 0 || natural < advance)
        return k;
    k.state = Char::Summed;
    k.glyph = glyph;
    k.ligature = rules_->ligatures(glyph) != nullptr;
    k.advance = qint32(advance);
    k.overhang = qint32(natural - advance);
    return k;
}

bool LineWidths::joins(QStringView text) const
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const Char& first = at(text[i]);
        if (!first.ligature)
            continue;
        for (const std::vector<quint16>& rest : *rules_->ligatures(first.glyph)) {
            if (i + qsizetype(rest.size()) >= text.size())
                continue;
            bool all = true;
            for (std::size_t k = 0; k < rest.size() && all; ++k)
                all = at(text[i + 1 + qsizetype(k)]).glyph == rest[k];
            if (all)
                return true;
        }
    }
    return false;
}

std::optional<qint64> LineWidths::of(QStringView text) const
{
    if (text.isEmpty())
        return std::nullopt;
    qint64 width = 0;
    bool ligature = false;
    for (QChar c : text) {
        const Char& k = at(c);
        if (k.state != Char::Summed)
            return std::nullopt;
        width += k.advance;
        ligature = ligature || k.ligature;
    }
    if (ligature && joins(text))
        return std::nullopt;
    return width + at(text.back()).overhang;
}

}  // namespace ms
