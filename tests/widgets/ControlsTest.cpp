/*
 * Checks the widget helpers that lay out and build controls from design values given in twips.
 * Each test that converts twips fixes the screen DPI with a scoped object, so the expected
 * rectangles are exact pixel numbers. The tests cover placement and rounding, the pulling back of
 * a control whose border overhangs its parent, the factories' names and settings, the Song font
 * size, a timer's interval, and the ComboBox Click signal from each part of a combo.
 */
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/TextBox.h"
#include "widgets/Twips.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

using namespace ms;

namespace {

// Sets the DPI for its lifetime and passes 0 to SetScreenDpi when destroyed, so no later case or
// test runs at this one's DPI.
struct FixedDpi
{
    explicit FixedDpi(double dpi) { SetScreenDpi(dpi); }
    ~FixedDpi() { SetScreenDpi(0); }
};

}  // namespace

TEST(Controls, PlaceTwipsPutsTheControlAtItsDesignPlaceInWholePixels)
{
    struct Case
    {
        double dpi;
        double left, top, width, height;
        QRect expected;
    };
    // Pixels are twips times DPI over 1440. At 96, 1440 gives 96 and 330 gives 22. At 120, 1380
    // gives 115, 260 gives 21.67 and so 22, and 330 gives 27.5, which rounds to 28.
    const Case cases[] = {
        {96, 1440, 720, 2880, 330, QRect(96, 48, 192, 22)},
        {96, 240, 2520, 1200, 420, QRect(16, 168, 80, 28)},
        {120, 1380, 260, 1980, 330, QRect(115, 22, 165, 28)},  // 21.67 rounds to the nearest pixel
        {96, 0, 0, 9105, 4680, QRect(0, 0, 607, 312)},
    };
    for (const Case& c : cases) {
        FixedDpi dpi(c.dpi);
        QWidget parent;
        QWidget* child = new QWidget(&parent);
        // PlaceTwips returns the control it placed, so a call can be nested in a factory call as
        // the next test does.
        EXPECT_EQ(PlaceTwips(child, c.left, c.top, c.width, c.height), child);
        EXPECT_EQ(child->geometry(), c.expected) << c.dpi << " " << c.left << "," << c.top;
    }
}

// A control the design lets reach past its window's or frame's right or bottom edge by no more
// than its border ends at that edge, and shows every edge of it; one reaching further, or not
// past, stays where it was placed.
TEST(Controls, AControlReachingItsBorderPastItsParentsEdgeEndsAtIt)
{
    FixedDpi dpi(96);
    QWidget window;
    // At 96 DPI the window is 800 by 542 pixels, and the frame placed in it is 400 by 144.
    window.resize(TwipsToPixels(12000, 8130));
    auto* frame = PlaceTwips(MakeControl<QGroupBox>(&window, "Frame3", QStringLiteral("明细")), 0, 0, 6000, 2160);
    struct Case
    {
        const char* name;
        QWidget* parent;
        double left, top, width, height;
        QRect expected;
    };
    // MSFGrid1 is 403 by 129 pixels at (0, 16) in the 400 by 144 frame, three past its right edge
    // and one past its bottom, so it is cut to 400 by 128. TxtKhmc ends at 799 and 540, inside, so
    // it stays.
    const Case cases[] = {
        // 12015 twips in 12000, 6015 from 2160 in 8130: a pixel past the right edge, three past the bottom.
        {"MSFGrid", &window, 0, 2160, 12015, 6015, QRect(0, 144, 800, 398)},
        {"MSFGrid1", frame, 0, 240, 6045, 1935, QRect(0, 16, 400, 128)},
        // Four pixels past: more than a border.
        {"TxtBcsm", &window, 6060, 120, 6000, 7605, QRect(404, 8, 400, 507)},
        {"TxtKhmc", &window, 6120, 600, 5865, 7500, QRect(408, 40, 391, 500)},
    };
    // Every control is placed before the one KeepEdgesInside call on the window, which also
    // reaches the text box inside the frame.
    for (const Case& c : cases)
        PlaceTwips(MakeTextBox(c.parent, c.name), c.left, c.top, c.width, c.height);
    KeepEdgesInside(&window);
    for (const Case& c : cases)
        EXPECT_EQ(window.findChild<QWidget*>(QString::fromLatin1(c.name))->geometry(), c.expected) << c.name;
}

TEST(Controls, FactoriesNameTheirControlsAndSetWhatTheyAreGiven)
{
    QWidget window;
    QLabel* label = MakeLabel(&window, "Label1", QStringLiteral("会员编码"), Qt::AlignRight | Qt::AlignVCenter);
    TextBox* box = MakeTextBox(&window, "TxtKhmc", 5, QStringLiteral("输入二位以上汉字"));
    QPushButton* button = MakeButton(&window, "CmdFind", QStringLiteral("查询(&F)"));
    auto* combo = MakeControl<ComboBox>(&window, "CboKhxb", ComboBox::Style::DropDownList);
    // The trailing argument makes the text box the label's buddy.
    QLabel* buddy = MakeLabel(&window, "Label2", QStringLiteral("名称"), Qt::AlignLeft | Qt::AlignVCenter, box);

    EXPECT_EQ(window.findChild<QLabel*>("Label1"), label);
    EXPECT_EQ(label->text(), QStringLiteral("会员编码"));
    EXPECT_EQ(label->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(window.findChild<TextBox*>("TxtKhmc"), box);
    EXPECT_EQ(box->typedMaxLength(), 5);
    EXPECT_EQ(box->toolTip(), QStringLiteral("输入二位以上汉字"));
    EXPECT_EQ(window.findChild<QPushButton*>("CmdFind"), button);
    EXPECT_EQ(button->text(), QStringLiteral("查询(&F)"));
    EXPECT_FALSE(button->autoDefault());
    EXPECT_EQ(window.findChild<ComboBox*>("CboKhxb"), combo);
    EXPECT_EQ(combo->parentWidget(), &window);
    EXPECT_FALSE(combo->isEditable());
    EXPECT_EQ(buddy->buddy(), box);
}

TEST(Controls, SongFontIsTheOneFamilyAtTheSizeAsked)
{
    EXPECT_EQ(SongFont().family(), QStringLiteral("宋体"));
    EXPECT_EQ(SongFont().pointSizeF(), 9.0);
    EXPECT_EQ(SongFont(10.5).pointSizeF(), 10.5);
}

// The splash's six seconds and the introduction's eighteen are timed by such timers.
TEST(Controls, ATimerControlNeverTicksBeforeItsWholeInterval)
{
    QWidget window;
    QTimer* timer = MakeTimer(&window, QStringLiteral("Timer1"), 120);
    EXPECT_EQ(timer->objectName(), "Timer1");
    EXPECT_EQ(timer->interval(), 120);
    // A new timer does not run until started.
    EXPECT_FALSE(timer->isActive());
    for (int i = 0; i < 5; ++i) {
        QEventLoop loop;
        QElapsedTimer clock;  // monotonic
        // Each round has its own event loop, quit by the timer's first timeout; the connection is
        // dropped after the round so only that round's loop is quit.
        QObject::connect(timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        clock.start();
        timer->start();
        loop.exec();
        timer->stop();
        EXPECT_GE(clock.elapsed(), 120);
        QObject::disconnect(timer, nullptr, &loop, nullptr);
    }
}

TEST(Controls, AComboBoxSignalsAClickOnItsTextItsButtonAndItsList)
{
    for (const ComboBox::Style style : {ComboBox::Style::DropDown, ComboBox::Style::DropDownList}) {
        QWidget window;
        auto* combo = MakeControl<ComboBox>(&window, "CboHybm", style);
        combo->AddItem(QStringLiteral("M0001"));
        window.show();
        int clicks = 0;
        QObject::connect(combo, &ComboBox::Click, [&] { ++clicks; });
        // Only the DropDown style has a line edit, so the DropDownList case sends one press fewer.
        QList<QWidget*> parts{combo, combo->view()->viewport()};
        if (combo->lineEdit())
            parts << combo->lineEdit();
        for (QWidget* part : parts) {
            // The press is sent straight to the part with sendEvent, so each one is handled before
            // the loop moves on.
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), part->mapToGlobal(QPointF(2, 2)),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(part, &press);
        }
        combo->hidePopup();
        // One Click is expected for each part pressed.
        EXPECT_EQ(clicks, parts.size());
    }
}
