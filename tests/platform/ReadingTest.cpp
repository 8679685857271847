#include "platform/Controls.h"
#include "platform/ListBox.h"
#include "platform/MemoBox.h"
#include "platform/TextBox.h"
#include "platform/Twips.h"
#include "support/Screens.h"
#include "support/Ui.h"

#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace ms::test {
namespace {

const QString Instructions = QStringLiteral(
    "此功能是从将EXECL表中商品货物资料内容，导入到数据库中。\r\n在导入前，用户一定要将EXECL表中的内容按"
    "“货物编码、货物名称、货物类别、货物规格、货物产地、计量单位、货物售价、单位点数”排列顺序登录表中内容。"
    "\r\n以上内容请切记\r\n如果你对以上内容确认无误，请点按导入数据开始进行导入。");

// A caption of several lines in the Song face, beside a box, at each size the windows use: its
// lines stand apart and clear of the box, and they fit where one font height a line fits.
TEST(Reading, ACaptionOfSeveralLinesSetsThemOneFontHeightApart)
{
    struct Case
    {
        double points;
        QString caption;
        int width, height;  // twips
        bool wrap;
    };
    const Case cases[] = {
        {9, QStringLiteral("商品编码"), 360, 360, true},
        {9, QStringLiteral("经办\n姓名"), 375, 495, false},
        {10.5, Instructions, 6375, 2535, true},
        {10.5, QStringLiteral("商品\r\n编码\r\n名称"), 600, 630, false},
        {12, QStringLiteral("会员资料数据导入"), 1000, 480, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString() + " at " + std::to_string(c.points));
        auto window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("Window"));
        QLabel* label = PlaceTwips(MakeLabel(window.get(), "Label1", c.caption, Qt::AlignLeft | Qt::AlignTop), 120,
                                   120, c.width, c.height);
        label->setWordWrap(c.wrap);
        label->setFont(SongFont(c.points));
        PlaceTwips(MakeTextBox(window.get(), "Text1"), 120 + c.width + 30, 120, 1200, 375)->setFont(SongFont(c.points));
        window->resize(TwipsToPixels(c.width + 1600, c.height + 400));
        window->show();
        ExpectLaidOutWhole(window.get());
    }
}

// A multi-line box sets the lines of a wrapped paragraph one line height apart, as it sets its
// paragraphs.
TEST(Reading, AWrappedParagraphOfAMultiLineBoxKeepsItsLinesApart)
{
    for (double points : {9.0, 10.5, 12.0}) {
        SCOPED_TRACE(points);
        MemoBox box;
        box.setFont(SongFont(points));
        box.resize(200, 200);
        box.setPlainText(QStringLiteral("本系统供实行会员制的零售商店使用，在一台电脑上完成商店日常的会员、商品和进销存管理。\n一、会员管理"));
        box.show();
        settle();
        const int lineHeight = QFontMetrics(box.font()).height();
        int previous = -1;
        for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next()) {
            for (int i = 0; i < block.layout()->lineCount(); ++i) {
                QTextCursor at(block);
                at.setPosition(block.position() + block.layout()->lineAt(i).textStart());
                const int top = box.cursorRect(at).top();
                if (previous >= 0) {
                    EXPECT_EQ(top - previous, lineHeight) << "line " << i << " of block " << block.blockNumber();
                }
                previous = top;
            }
        }
        EXPECT_GE(box.document()->lineCount(), 4);
    }
}

// A list box shows whole rows wherever it stands: placed in twips, or sized by a layout, and
// again when it is resized.
TEST(Reading, AListBoxShowsWholeRowsWhereverItStands)
{
    QStringList names;
    for (int i = 0; i < 40; ++i)
        names << QStringLiteral("会员%1").arg(i);
    QWidget window;
    auto* placed = PlaceTwips(MakeControl<QListWidget>(&window, "Placed"), 120, 120, 2160, 3000);
    auto* column = new QWidget(&window);
    column->setGeometry(200, 0, 150, 291);
    auto* layout = new QVBoxLayout(column);
    auto* laidOut = MakeControl<QListWidget>(column, "LaidOut");
    layout->addWidget(laidOut, 1);
    window.resize(400, 320);
    window.show();
    for (QListWidget* list : {placed, laidOut}) {
        SCOPED_TRACE(list->objectName().toStdString());
        SetListItems(list, names);
        settle();
        ExpectWholeRows(list);
        list->resize(list->width(), list->height() + 5);
        settle();
        ExpectWholeRows(list);
        EXPECT_GT(list->viewport()->height(), 10 * list->sizeHintForRow(0));
    }
}

}  // namespace
}  // namespace ms::test
