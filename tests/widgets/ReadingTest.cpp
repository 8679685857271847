#include "support/Screens.h"
#include "support/Ui.h"
#include "widgets/Controls.h"
#include "widgets/ListBox.h"
#include "widgets/MemoBox.h"
#include "widgets/OptionButton.h"
#include "widgets/TextBox.h"
#include "widgets/Twips.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace ms::test {
namespace {

const QString Instructions = QStringLiteral(
    "此功能是从将EXECL表中商品货物资料内容，导入到数据库中。\r\n在导入前，用户一定要将EXECL表中的内容按"
    "“货物编码、货物名称、货物类别、货物规格、货物产地、计量单位、货物售价、单位点数”排列顺序登录表中内容。"
    "\r\n以上内容请切记\r\n如果你对以上内容确认无误，请点按导入数据开始进行导入。");

// A caption of several lines in the Song face, beside a box, at each size the windows use: its
// lines stand apart and clear of the box, also where its place was measured for one font height a
// line, as the window gives it the room when it loads.
TEST(Reading, ACaptionOfSeveralLinesSetsThemApart)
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
        PlaceTwips(MakeTextBox(window.get(), "Text1"), 120 + c.width + 90, 120, 1200, 375)->setFont(SongFont(c.points));
        window->resize(TwipsToPixels(c.width + 1600, c.height + 400));
        KeepCaptionsClear(window.get());
        window->show();
        ExpectLaidOutWhole(window.get());
    }
}

// A label or option whose lines, set apart, need more height than its place grows taller by the
// difference: about its middle, else downward, else upward, into free room only.
TEST(Reading, ACaptionWhoseLinesNeedMoreHeightGrowsIntoFreeRoom)
{
    enum class Kind { Label, Option };
    struct Case
    {
        const char* what;
        Kind kind;
        QString caption;
        int height;                 // pixels, at the top 30
        bool boxAbove, boxBelow;    // a box right above or below its place
        int top, grownHeight;
    };
    const QString threeLines = QStringLiteral("商品\n编码\n名称");  // 36 pixels of 9 points one font height a line
    const Case cases[] = {
        {"room either way", Kind::Label, threeLines, 36, false, false, 29, 38},
        {"a box right below", Kind::Label, threeLines, 36, false, true, 28, 38},
        {"a box right above", Kind::Label, threeLines, 36, true, false, 30, 38},
        {"boxes on both sides", Kind::Label, threeLines, 36, true, true, 30, 36},
        {"room enough already", Kind::Label, threeLines, 38, false, false, 30, 38},
        {"an option of two lines", Kind::Option, QStringLiteral("经办姓名"), 24, false, false, 30, 25},
        {"one line", Kind::Label, QStringLiteral("商品"), 12, false, false, 30, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.setObjectName(QStringLiteral("Window"));
        window.resize(200, 120);
        QWidget* caption = nullptr;
        if (c.kind == Kind::Label)
            caption = MakeLabel(&window, "Label1", c.caption, Qt::AlignLeft | Qt::AlignVCenter);
        else
            caption = MakeControl<OptionButton>(&window, "Option1", c.caption);
        caption->setFont(SongFont(9));
        caption->setGeometry(10, 30, c.kind == Kind::Label ? 24 : 49, c.height);
        if (c.boxAbove)
            MakeTextBox(&window, "Text1")->setGeometry(0, 10, 100, 20);
        if (c.boxBelow)
            MakeTextBox(&window, "Text2")->setGeometry(0, 30 + c.height, 100, 20);

        KeepCaptionsClear(&window);
        EXPECT_EQ(caption->geometry(), QRect(10, c.top, caption->width(), c.grownHeight));
        // Its lines apart where it had the room (a box right beside a label's last row touches it).
        if (!c.boxAbove && !c.boxBelow) {
            window.show();
            ExpectLaidOutWhole(&window);
        }
    }
}

// A label whose caption runs up to the box right of it moves left into the room it has, as far
// as its text needs to stand four pixels clear of that box and two of a box on its left; every
// other control stays put, and so does a label that has the room, or has no room, or whose
// caption ends short of the box.
TEST(Reading, ALabelWhoseCaptionRunsUpToABoxMovesLeftIntoFreeRoom)
{
    enum class Left { Nothing, Box, Label };
    struct Case
    {
        const char* what;
        QString caption;
        Qt::Alignment alignment;
        bool inFrame;
        int labelLeft, boxLeft;   // pixels; the label is 24 wide, two characters of 9 points, and 26 high
        Left left;
        int leftEnd;              // where the control on the left ends (its last column)
        bool boxRight;            // a box right of the label, else another label
        int shift;
        bool readsClear;  // its text then stands clear of the box
    };
    const QString uses = QStringLiteral("商品用途");
    const Case cases[] = {
        {"flush, room on the left", uses, Qt::AlignLeft, false, 80, 104, Left::Nothing, 0, true, 4, true},
        {"flush, a box well left", uses, Qt::AlignLeft, false, 80, 104, Left::Box, 73, true, 4, true},
        {"already four pixels clear", uses, Qt::AlignLeft, false, 80, 108, Left::Nothing, 0, true, 0, true},
        {"two pixels clear", uses, Qt::AlignLeft, false, 80, 106, Left::Nothing, 0, true, 2, true},
        {"a box right at its left", uses, Qt::AlignLeft, false, 80, 104, Left::Box, 79, true, 0, false},
        {"room for two pixels", uses, Qt::AlignLeft, false, 80, 104, Left::Box, 75, true, 2, false},
        {"a label right at its left", uses, Qt::AlignLeft, false, 80, 104, Left::Label, 79, true, 0, false},
        {"a label, not a box, right of it", uses, Qt::AlignLeft, false, 80, 104, Left::Nothing, 0, false, 0, true},
        {"a caption ending short of the box", QStringLiteral("至"), Qt::AlignLeft, false, 80, 104, Left::Nothing, 0, true, 0, true},
        {"the same set right", QStringLiteral("至"), Qt::AlignRight, false, 80, 104, Left::Nothing, 0, true, 4, true},
        {"in a frame, room inside its border", uses, Qt::AlignLeft, true, 8, 32, Left::Nothing, 0, true, 4, true},
        {"in a frame, at its border", uses, Qt::AlignLeft, true, 4, 28, Left::Nothing, 0, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("Window"));
        window->resize(260, 60);
        QWidget* parent = window.get();
        if (c.inFrame) {
            parent = MakeControl<QGroupBox>(window.get(), "Frame1", QString());
            parent->setGeometry(40, 0, 200, 50);
        }
        QLabel* label = MakeLabel(parent, "Label1", c.caption, c.alignment | Qt::AlignVCenter);
        label->setGeometry(c.labelLeft, 10, 24, 26);
        label->setWordWrap(true);
        label->setFont(SongFont(9));
        QWidget* right = c.boxRight ? static_cast<QWidget*>(MakeTextBox(parent, "Text1"))
                                    : MakeLabel(parent, "Label2", QStringLiteral("商品"));
        right->setGeometry(c.boxLeft, 10, 100, 24);
        if (c.left == Left::Box)
            MakeTextBox(parent, "Text2")->setGeometry(0, 10, c.leftEnd + 1, 24);
        else if (c.left == Left::Label)
            MakeLabel(parent, "Label3", QStringLiteral("名称"))->setGeometry(0, 10, c.leftEnd + 1, 24);
        std::vector<std::pair<QWidget*, QRect>> others;
        for (QWidget* w : window->findChildren<QWidget*>())
            if (w != label)
                others.emplace_back(w, w->geometry());
        const QRect was = label->geometry();

        KeepCaptionsClear(window.get());
        EXPECT_EQ(label->geometry(), was.translated(-c.shift, 0));
        EXPECT_EQ(label->text(), c.caption);
        for (const auto& [w, place] : others)
            EXPECT_EQ(w->geometry(), place) << w->objectName().toStdString();
        KeepCaptionsClear(window.get());
        EXPECT_EQ(label->geometry(), was.translated(-c.shift, 0)) << "moved again";
        if (c.readsClear) {
            window->show();
            ExpectLaidOutWhole(window.get());
        }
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

// Where the Song face is drawn smoothed (at 11 points it has no dot matrix), its glyphs fill the
// line: the lines of a caption whose room holds them so, and of a multi-line box, stand further
// apart than a font height.
TEST(Reading, SmoothedLinesStandAPixelFurtherApart)
{
    const QFont font = SongFont(11);
    ASSERT_NE(font.styleStrategy(), QFont::NoAntialias);
    const int height = QFontMetrics(font).height();
    QWidget window;
    window.setObjectName(QStringLiteral("Window"));
    QLabel* label = MakeLabel(&window, "Label1", Instructions, Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    label->setFont(font);
    label->setGeometry(10, 10, 300, 12 * (height + 1));
    auto* box = MakeControl<MemoBox>(&window, "Text1");
    box->setFont(font);
    box->setGeometry(330, 10, 200, 160);
    box->setPlainText(QStringLiteral("本系统供实行会员制的零售商店使用，在一台电脑上完成商店日常的会员、商品和进销存管理。\n一、会员管理\n二、商品管理"));
    window.resize(550, 12 * (height + 1) + 20);
    window.show();
    ExpectLaidOutWhole(&window);
}

// A list box shows whole rows wherever it stands: placed in twips, or sized by a layout, and
// again when it is resized.
TEST(Reading, AListBoxShowsWholeRowsWhereverItStands)
{
    QStringList names;
    for (int i = 0; i < 40; ++i)
        names << QStringLiteral("会员%1").arg(i);
    QWidget window;
    auto* placed = PlaceTwips(MakeControl<ListBox>(&window, "Placed"), 120, 120, 2160, 3000);
    auto* column = new QWidget(&window);
    column->setGeometry(200, 0, 150, 291);
    auto* layout = new QVBoxLayout(column);
    auto* laidOut = MakeControl<ListBox>(column, "LaidOut");
    layout->addWidget(laidOut, 1);
    window.resize(400, 320);
    window.show();
    for (ListBox* list : {placed, laidOut}) {
        SCOPED_TRACE(list->objectName().toStdString());
        list->setRows(int(names.size()), [names](int row) { return names[row]; });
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
