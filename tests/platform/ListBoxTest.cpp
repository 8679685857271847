#include "platform/ListBox.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QListWidget>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A list filled as Qt fills it beside a list box, both of a list box's size.
struct Lists
{
    QWidget window;
    QListWidget* plain = new QListWidget(&window);
    ms::ListBox* fast = new ms::ListBox(&window);
    QStringList shown;  // what the list box's rows read

    Lists()
    {
        auto* row = new QHBoxLayout(&window);
        for (QAbstractItemView* list : std::initializer_list<QAbstractItemView*>{plain, fast}) {
            list->setFixedSize(150, 300);
            list->setFocusPolicy(Qt::NoFocus);  // neither draws a focus frame
            row->addWidget(list);
        }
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

}  // namespace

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
