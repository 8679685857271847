#include "support/Screens.h"
#include "widgets/Controls.h"
#include "widgets/Fonts.h"
#include "widgets/ListBox.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QListWidget>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyledItemDelegate>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Rows as Qt measures them, at least a line pitch high: the program's lines of smoothed text
// stand a pixel further apart than Qt sets them (LinePitch).
class PitchedRows : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize size = QStyledItemDelegate::sizeHint(option, index);
        return QSize(size.width(), std::max(size.height(), ms::LinePitch(option.font)));
    }
};

// A list filled as Qt fills it beside a list box, its rows a line pitch apart, both of a list
// box's size.
struct Lists
{
    QWidget window;
    QListWidget* plain = new QListWidget(&window);
    ms::ListBox* fast = new ms::ListBox(&window);
    QStringList shown;  // what the list box's rows read

    Lists()
    {
        plain->setItemDelegate(new PitchedRows(plain));
        auto* row = new QHBoxLayout(&window);
        for (QAbstractItemView* list : std::initializer_list<QAbstractItemView*>{plain, fast}) {
            list->setFixedSize(150, 300);
            list->setFocusPolicy(Qt::NoFocus);  // neither draws a focus frame
            row->addWidget(list);
        }
    }

    // Both lists in `font`, at `width`.
    void use(const QFont& font, int width)
    {
        for (QAbstractItemView* list : std::initializer_list<QAbstractItemView*>{plain, fast}) {
            list->setFont(font);
            list->setFixedWidth(width);
        }
        QApplication::processEvents();
    }

    void fill(const QStringList& texts)
    {
        plain->clear();
        plain->addItems(texts);
        shown = texts;
        fast->setRows(int(shown.size()), [this](int row) { return shown[row]; });
        window.show();
        QApplication::processEvents();
    }
};

QImage picture(QAbstractItemView* list) { return list->grab().toImage(); }

// Every row where Qt puts it, the same scroll ranges, the same pixels at the top, at a row and
// scrolled to the right and the bottom.
void expectSame(Lists& l, const QString& what)
{
    const std::string name = what.toStdString();
    ASSERT_EQ(l.fast->ListCount(), l.plain->count()) << name;
    EXPECT_EQ(l.fast->verticalScrollBar()->maximum(), l.plain->verticalScrollBar()->maximum()) << name;
    EXPECT_EQ(l.fast->horizontalScrollBar()->maximum(), l.plain->horizontalScrollBar()->maximum()) << name;
    for (int r = 0; r < l.plain->count(); ++r) {
        const QModelIndex a = l.plain->model()->index(r, 0), b = l.fast->model()->index(r, 0);
        ASSERT_EQ(l.fast->visualRect(b), l.plain->visualRect(a)) << name << " row " << r;
        ASSERT_EQ(b.data().toString(), a.data().toString()) << name << " row " << r;
    }
    EXPECT_EQ(picture(l.fast), picture(l.plain)) << name << " top";
    for (int r : {l.plain->count() / 2, l.plain->count() - 1}) {
        if (r < 0)
            continue;
        l.plain->scrollToItem(l.plain->item(r));
        l.fast->scrollTo(l.fast->model()->index(r, 0));
        l.plain->horizontalScrollBar()->setValue(l.plain->horizontalScrollBar()->maximum());
        l.fast->horizontalScrollBar()->setValue(l.fast->horizontalScrollBar()->maximum());
        QApplication::processEvents();
        EXPECT_EQ(picture(l.fast), picture(l.plain)) << name << " at row " << r;
    }
    l.plain->scrollToTop();
    l.fast->scrollToTop();
}

QStringList names(int count, int first = 0)
{
    const QString chars = QStringLiteral("阿安白百强贝香碧博冰乐兰茶晶石诚春达英州丹翠东锦文恩丰晓歌方广贵王李张刘陈");
    QStringList out;
    for (int i = first; i < first + count; ++i) {
        QString name;
        for (int k = 0, n = 2 + i % 2; k < n; ++k)
            name += chars[(i * 7 + k * 13 + i / 5) % chars.size()];
        out << name;
    }
    return out;
}

// A character the list's font leaves to another font whose line is taller, when the machine
// has one.
QString tallerCharacter(QListWidget* list)
{
    QStyledItemDelegate measure;
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.features = QStyleOptionViewItem::HasDisplay;
    auto heightOf = [&](const QString& text) {
        option.text = text;
        return list->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), list).height();
    };
    const int usual = heightOf(QStringLiteral("阿安"));
    for (char32_t c = 0x4E00; c < 0x9FA6; ++c) {
        const QString text = QString::fromUcs4(&c, 1);
        if (heightOf(text) != usual)
            return text;
    }
    return QString();
}

// The lists' own style, counting the rows a list box asks it to measure: the rows handed to the
// full layout of their text.
class CountingStyle : public QProxyStyle
{
public:
    CountingStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    int measured = 0;

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        if (type == CT_ItemViewItem)
            ++const_cast<CountingStyle*>(this)->measured;
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }
};

// Texts of every kind a name or a code may hold, in the list's font: Chinese names short, near
// the list's edge and past it; Latin with kerning pairs and ligatures; full-width forms, digits,
// notes, spaces, a last character whose ink passes its advance; and texts whose line shaping
// changes or that another font draws: combining marks, 4-byte characters and emoji, right to
// left, controls, a fraction, a ligature of the Song face (招財進寶), an empty text.
QStringList everyKind()
{
    QStringList texts = names(40);
    const QString han = QStringLiteral("阿安白百强贝香碧博冰乐兰茶晶石诚春达英州");
    for (int n = 4; n <= 14; ++n)
        texts << han.left(n) << QStringLiteral("欧阳") + han.mid(3, n - 2);
    texts << QStringLiteral("张伟（东区）") << QStringLiteral("王芳（老客户）VIP") << QStringLiteral("买买提·艾力")
          << QStringLiteral("会员400000") << QStringLiteral("１２３４５６７８９０") << QStringLiteral("ＡＢＣ超市王经理")
          << QStringLiteral("AVAVAV") << QStringLiteral("WAWA") << QStringLiteral("Ty") << QStringLiteral("Tyler Wang")
          << QStringLiteral("fi ffl office") << QStringLiteral("Yvonne V. Walter") << QStringLiteral("AVAVAVAVAVAVAVAVAVAV")
          << QStringLiteral("WAWAWAWAWAWAWAWA") << QStringLiteral("Tyffi Tyffi Tyffi") << QStringLiteral(" 前有空格")
          << QStringLiteral("后有空格  ") << QStringLiteral("中　间") << QStringLiteral("e\u0301te\u0301") << QStringLiteral("王\u0308")
          << QStringLiteral("😀张三") << QStringLiteral("𠀀𠀁") << QStringLiteral("שלום עולם") << QStringLiteral("مرحبا")
          << QStringLiteral("abc\u200Fdef") << QStringLiteral("tab\there") << QStringLiteral("a\u00ADb")
          << QStringLiteral("1\u20442") << QStringLiteral("招財進寶") << QStringLiteral("招財進寶招財進寶招財進寶")
          << QString() << QStringLiteral("M00012-ABCDEFGHIJKLMNOPQRSTUVWXYZ")
          // Ink past the last character's advance (佩 and ĵ in the Song face) widens a line.
          << QStringLiteral("阿安白百强贝香碧博冰乐兰茶佩") << QStringLiteral("M00012-ABCDEFGHIJKLMNOPQRSTĵ");
    return texts;
}

}  // namespace

// Texts of every kind stand where Qt puts them, in the list's own font and in one that kerns and
// joins Latin letters, at its width and narrower and wider: the rows, the content's width and so
// the horizontal scroll bar, the scroll ranges, the pixels.
TEST(ListBox, ShowsTextsOfEveryKindAsQtLaysThemOut)
{
    Lists l;
    const QFont own = l.fast->font();
    QFont kerning(QStringLiteral("DejaVu Sans"));
    kerning.setPointSize(9);
    const QStringList texts = everyKind();
    for (const QFont& font : {own, kerning}) {
        for (int width : {150, 110, 240}) {
            l.use(font, width);
            l.fill(texts);
            const QString what = QStringLiteral("%1 at %2").arg(font.family()).arg(width);
            expectSame(l, what);
            // Each text after a short name (the first row is measured in full): its width alone
            // decides the scroll bar.
            for (const QString& text : texts) {
                l.fill({QStringLiteral("阿安"), text});
                expectSame(l, what + QStringLiteral(": ") + text);
            }
        }
        // A list filled at one width, made narrower, then a row taken in: rows alike at its
        // width reach the edge at the narrower one (a long name amid them, as rows of one size
        // take the last row's), and are laid out each at its own size again.
        l.use(font, 240);
        QStringList alike = names(300);
        alike.insert(150, QStringLiteral("阿安白百强贝香碧博冰乐兰茶晶石"));
        l.fill(alike);
        for (int width : {110, 240}) {
            l.use(font, width);
            l.fast->beginInsert(10);
            l.shown.insert(10, QStringLiteral("刘陈"));
            l.fast->endInsert();
            l.plain->clear();
            l.plain->addItems(l.shown);
            QApplication::processEvents();
            expectSame(l, QStringLiteral("%1, a row taken in at %2").arg(font.family()).arg(width));
        }
    }
}

// Rows whose width is the sum of their characters' are not laid out one by one: of a list of
// names of every length, Chinese, Latin, digits and notes, one row is measured in full (for the
// style's margins and the row's height, once for the font), and of a list filled again only the
// rows where shaping or another font comes in.
TEST(ListBox, MeasuresInFullOnlyTheTextsItCannotSum)
{
    Lists l;
    // Both lists in a style of their own alike (the program's draws their frames otherwise).
    auto* style = new CountingStyle;
    style->setParent(&l.window);
    l.fast->setStyle(style);
    auto* alike = new CountingStyle;
    alike->setParent(&l.window);
    l.plain->setStyle(alike);
    l.fill({});  // shown: a list not yet shown measures its rows in full
    style->measured = 0;
    QStringList shop;
    const QString han = QStringLiteral("阿安白百强贝香碧博冰乐兰茶晶石诚春达英州丹翠东锦文恩丰晓歌方广贵王李张刘陈");
    for (int i = 0; i < 3000; ++i) {
        const int n = 2 + i % 9;
        QString name;
        for (int k = 0; k < n; ++k)
            name += han[(i * 7 + k * 13 + i / 5) % han.size()];
        switch (i % 6) {
        case 1: name = name.left(4) + QStringLiteral("（东区）"); break;
        case 2: name = QStringLiteral("会员%1").arg(i * 97); break;
        case 3: name = QStringLiteral("Tyler AV%1 Wang").arg(i).left(n + 2); break;
        case 4: name = name.left(6) + QStringLiteral("１２"); break;
        default: break;
        }
        shop << name;
    }
    l.fill(shop);
    expectSame(l, QStringLiteral("names as a shop writes them"));
    EXPECT_EQ(style->measured, 1);

    const QStringList shaped = {QStringLiteral("e\u0301te\u0301"), QStringLiteral("😀张三"), QStringLiteral("שלום"),
                                QStringLiteral("招財進寶"), QString()};
    style->measured = 0;
    l.fill(shop + shaped);
    expectSame(l, QStringLiteral("names and texts shaping changes"));
    EXPECT_EQ(style->measured, shaped.size());
}

// A list filled at once with texts of one font and one line a row looks and scrolls as one that
// Qt measured row by row: rows of other fonts, texts wider than the list, empty texts, refills.
TEST(ListBox, ShowsItsRowsAsQtLaysThemOut)
{
    Lists l;
    const QString taller = tallerCharacter(l.plain);
    struct Case
    {
        const char* what;
        QStringList texts;
    };
    QStringList wide = names(3000);
    wide.insert(1500, QStringLiteral("阿安白百强贝香碧博冰乐兰茶晶"));
    wide.insert(2000, QStringLiteral("M00012-ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    QStringList mixed = names(400);
    mixed.insert(10, taller.isEmpty() ? QStringLiteral("𠀀") : QStringLiteral("王") + taller);
    mixed.insert(20, QString());
    mixed.insert(30, QStringLiteral("SP01019"));
    mixed.insert(40, QStringLiteral("可乐 Cola 330ml"));
    mixed.insert(50, QStringLiteral("Café é"));
    mixed.append(QStringLiteral("（全角）。"));
    const Case cases[] = {
        {"names", names(3000)},
        {"a name and a code wider than the list", wide},
        {"texts of other fonts, an empty text, codes and words", mixed},
        {"a few names", names(5, 100)},
        {"no rows", {}},
        {"names again", names(2000, 7)},
    };
    for (const Case& c : cases) {
        l.fill(c.texts);
        expectSame(l, QString::fromUtf8(c.what));
    }
}

// Rows taken in and out one at a time look and scroll as a list filled anew with the texts after
// each change: the rows after the change keep their own sizes (a row of another font, a text
// wider than the list), and the chosen row stays chosen. A list of rows all alike, laid out again
// without measuring each, measures them all again once a row unlike them comes.
TEST(ListBox, TakesARowInOrOutAsAListFilledAnew)
{
    Lists l;
    const QString taller = tallerCharacter(l.plain);
    const QString otherFont = taller.isEmpty() ? QStringLiteral("𠀀") : QStringLiteral("王") + taller;
    QStringList mixed = names(300);
    mixed.insert(100, otherFont);
    mixed.insert(200, QStringLiteral("M00012-ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    struct Step
    {
        const char* what;
        bool in;
        int row;
        QString text;
    };
    const Step steps[] = {
        {"a name in first", true, 0, QStringLiteral("阿安")},
        {"a name wider than the list", true, 150, QStringLiteral("阿安白百强贝香碧博冰乐兰茶晶")},
        {"a name in at the row of another font", true, 101, QStringLiteral("刘陈")},
        {"the first row out", false, 0, {}},
        {"a row of another font in", true, 120, otherFont},
        {"a name in last", true, 302, QStringLiteral("刘陈")},
        {"the chosen row's neighbour out", false, 248, {}},
    };
    for (const QStringList& start : {names(300), mixed}) {
        l.fill(start);
        l.fast->SetListIndex(250);
        for (const Step& s : steps) {
            const QString chosen = l.fast->Text();
            if (s.in) {
                l.fast->beginInsert(s.row);
                l.shown.insert(s.row, s.text);
                l.fast->endInsert();
            } else {
                l.fast->beginRemove(s.row);
                l.shown.removeAt(s.row);
                l.fast->endRemove();
            }
            QApplication::processEvents();
            EXPECT_EQ(l.fast->Text(), chosen) << s.what;
            l.plain->clear();
            l.plain->addItems(l.shown);
            l.plain->setCurrentRow(l.fast->ListIndex());
            l.plain->scrollToTop();
            l.fast->scrollToTop();
            QApplication::processEvents();
            expectSame(l, QString::fromUtf8(s.what) + (start.size() == 300 ? QStringLiteral(" (names alike)") : QStringLiteral(" (mixed)")));
        }
    }
}

// The rows stand apart as the program's other lines of text do: a line pitch apart (LinePitch),
// so that names drawn smoothed, filling their height, neither touch each other nor the selection
// bar below them; one font height apart where the Song face is drawn from its dot matrix, which
// keeps a blank row of its own. Names as a shop writes them, in the list box's font (9 points)
// and at 14 points, drawn smoothed on every screen.
TEST(ListBox, RowsStandALinePitchApart)
{
    QWidget window;
    auto* list = new ms::ListBox(&window);
    list->setObjectName(QStringLiteral("LisHymc"));
    list->setGeometry(10, 10, 150, 200);
    const QStringList shown = {QStringLiteral("欧阳明华"), QStringLiteral("员工01"), QStringLiteral("会员12"),
                               QStringLiteral("司马文静"), QStringLiteral("张伟（东区）"), QStringLiteral("王芳")};
    list->setRows(int(shown.size()), [&](int row) { return shown[row]; });
    window.show();
    for (const double points : {9.0, 14.0}) {
        SCOPED_TRACE(points);
        list->setFont(ms::SongFont(points));
        QApplication::processEvents();
        ms::test::ExpectRowsApart(list);
    }
}
