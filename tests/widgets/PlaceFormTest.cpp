/*
 * Tests the placement rule. The left is half the difference between the reference width and the
 * form's width, and the top is the height difference over a divisor, either as a real quotient or
 * rounded then integer-divided. A fixed top or a wide-only condition can replace that.
 * PlacePosition is checked on bare sizes, and the twip conversions at set dots per inch. PlaceForm
 * is checked on MDI subwindows and top-level windows, with a fixture that sets the dpi and
 * registers a main window.
 */
#include "widgets/MainWindowRef.h"
#include "widgets/PlaceForm.h"
#include "widgets/Twips.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <ostream>

// Lets the test framework print a QPoint as (x, y) when a position comparison fails.
static void PrintTo(const QPoint& p, std::ostream* os) { *os << '(' << p.x() << ", " << p.y() << ')'; }

using namespace ms;

namespace {

// Short names for the tables below. Whole rounds each difference first and then divides as
// integers, cutting toward zero.
constexpr auto Main = PlaceRef::MainWindow;
constexpr auto Screen = PlaceRef::Screen;
constexpr auto Outer = PlaceSize::Outer;
constexpr auto Inner = PlaceSize::Inner;
constexpr auto Real = PlaceDivision::Real;
constexpr auto Whole = PlaceDivision::RoundedThenInteger;

}  // namespace

TEST(PlacePosition, FollowsEveryVariantOfTheRule)
{
    struct Case
    {
        const char* what;
        QSizeF reference, own;
        Placement placement;
        double left, top;
    };
    // For example, 12000×9000 around 9000×6000 gives a left of 3000/2 = 1500 and a top of 3000/3 =
    // 1000. The left is halved whatever the divisor, as the rows for divisors 4 to 9 show.
    const Case cases[] = {
        {"main window, outer, divisor 3", {12000, 9000}, {9000, 6000}, {Main, Outer, 3, Real}, 1500, 1000},
        {"odd differences keep their fractions", {12001, 9001}, {9000, 6000}, {Main, Outer, 3, Real},
         1500.5, 3001.0 / 3},
        {"screen, inner, divisor 3", {19200, 14400}, {6000, 4000}, {Screen, Inner, 3, Real}, 6600, 10400.0 / 3},
        {"divisor 4", {15000, 10000}, {6000, 1000}, {Main, Outer, 4, Real}, 4500, 2250},
        {"divisor 5", {15000, 10000}, {6000, 1000}, {Screen, Inner, 5, Real}, 4500, 1800},
        {"divisor 7", {15000, 10000}, {6000, 1000}, {Main, Inner, 7, Real}, 4500, 9000.0 / 7},
        {"divisor 9", {15000, 10000}, {6000, 1000}, {Main, Outer, 9, Real}, 4500, 1000},
        {"integer: the remainder is dropped", {12001, 9001}, {9000, 6000}, {Screen, Inner, 3, Whole}, 1500, 1000},
        {"integer, divisor 7", {15000, 10000}, {6000, 1000}, {Main, Inner, 7, Whole}, 4500, 1285},
        {"integer, divisor 4", {15000, 10003}, {6000, 1000}, {Screen, Inner, 4, Whole}, 4500, 2250},
        // Rounded first, not cut: 3001.6 -> 3002 and 2999.5 -> 3000.
        {"integer: differences are rounded first", {9001.6, 8999.5}, {6000, 6000}, {Screen, Inner, 3, Whole},
         1501, 1000},
        // A half goes to the even neighbour: 3002.5 -> 3002 (not 3003, which would give 1001).
        {"integer: halves go to even", {12000, 9002.5}, {9000, 6000}, {Screen, Inner, 3, Whole}, 1500, 1000},
        {"integer: an odd half rounds up", {12000, 9003.5}, {9000, 6000}, {Screen, Inner, 3, Whole}, 1500, 1001},
        // A window larger than its reference: the integer division cuts toward zero.
        {"negative differences, real", {9000, 6000}, {12001, 9001}, {Main, Outer, 3, Real}, -1500.5,
         -3001.0 / 3},
        {"negative differences, integer toward zero", {9000, 6000}, {12001, 9001}, {Main, Outer, 3, Whole},
         -1500, -1000},
        {"negative half goes to even", {9000, 6000}, {9000, 9002.5}, {Main, Outer, 3, Whole}, 0, -1000},
        {"12120 wide: at the corner", {12120, 9000}, {11010, 8130},
         Placement(Main, Inner).whenWide(), 0, 0},
        {"12121 wide: placed", {12121, 9000}, {11010, 8130}, Placement(Main, Inner).whenWide(), 555.5, 290},
        {"narrower than the window: at the corner", {9000, 9000}, {11010, 8130}, Placement(Main, Inner).whenWide(),
         0, 0},
        {"fixed top: the heights play no part", {12000, 99999}, {9000, 6000},
         Placement(Main, Outer).fixedTop(120), 1500, 120},
    };
    for (const Case& c : cases) {
        // whenWide places the form only when the reference is wider than 12120. A width of 12121
        // gives (12121 − 11010)/2 = 555.5 and 870/3 = 290, and any narrower width returns the
        // corner. fixedTop keeps its top whatever the heights.
        const QPointF at = PlacePosition(c.reference, c.own, c.placement);
        EXPECT_DOUBLE_EQ(at.x(), c.left) << c.what;
        EXPECT_DOUBLE_EQ(at.y(), c.top) << c.what;
    }
}

TEST(Twips, ConvertAtTheScreensDotsPerInch)
{
    // At 96 dpi one pixel is 15 twips. Results round to the nearest pixel, the same way for
    // negatives, so 22 twips (1.47) gives 1 and 23 (1.53) gives 2.
    SetScreenDpi(96);
    EXPECT_EQ(TwipsToPixels(1440), 96);
    EXPECT_EQ(TwipsToPixels(15), 1);
    EXPECT_EQ(TwipsToPixels(22), 1);   // 1.47 pixels
    EXPECT_EQ(TwipsToPixels(23), 2);   // 1.53 pixels
    EXPECT_EQ(TwipsToPixels(-23), -2);
    EXPECT_EQ(TwipsToPixels(12030, 8130), QSize(802, 542));
    EXPECT_DOUBLE_EQ(PixelsToTwips(808), 12120);
    SetScreenDpi(120);
    EXPECT_EQ(TwipsToPixels(1440), 120);
    EXPECT_DOUBLE_EQ(PixelsToTwips(1), 12);
    // A dpi of 0 falls back to the primary screen's logical dpi, which the fixture restores after
    // each test.
    SetScreenDpi(0);
    EXPECT_DOUBLE_EQ(ScreenDpi(), QGuiApplication::primaryScreen()->logicalDotsPerInch());
}

namespace {

// A main window with its MDI area, registered as the program's, at 10 twips to the pixel.
class PlaceFormWidgets : public ::testing::Test
{
protected:
    PlaceFormWidgets()
    {
        // 144 dpi makes 10 twips to the pixel, so the pixel sizes below read as twips divided by
        // ten.
        SetScreenDpi(144);
        main_ = std::make_unique<QMainWindow>();
        area_ = new QMdiArea;
        main_->setCentralWidget(area_);
        SetMainWindow(main_.get());
    }
    ~PlaceFormWidgets() override
    {
        // Unregistering the window and resetting the dpi keep later tests from seeing this
        // fixture's state.
        SetMainWindow(nullptr);
        SetScreenDpi(0);
    }

    // Sizes the main window so that its outer width is exactly this many pixels.
    void setMainOuter(int width, int height)
    {
        main_->resize(width, height);
        main_->show();
        // The frame's thickness is only known once the window shows. Shrinking the client by it
        // makes the outer size exactly width × height.
        const QSize frame = main_->frameGeometry().size() - main_->size();
        main_->resize(width - frame.width(), height - frame.height());
        ASSERT_EQ(main_->frameGeometry().size(), QSize(width, height));
    }

    QMdiSubWindow* addForm(QSize size)
    {
        // A fixed size makes the form's inner size exactly the requested pixels. The MDI area
        // wraps the form in a subwindow with a frame and caption, whose size is what Outer
        // measures.
        auto* form = new QWidget;
        form->setObjectName(QStringLiteral("FrmTest"));
        form->setFixedSize(size);
        return area_->addSubWindow(form);
    }

    std::unique_ptr<QMainWindow> main_;
    QMdiArea* area_ = nullptr;
};

}  // namespace

TEST_F(PlaceFormWidgets, WorkingWindowMovesWithinTheMdiAreaByOuterOrInnerSize)
{
    setMainOuter(1300, 900);
    QMdiSubWindow* sub = addForm(QSize(400, 300));
    QWidget* form = sub->widget();
    const QSize outer = sub->size();
    ASSERT_NE(outer, form->size()) << "the subwindow should have a frame and a caption";

    // Outer: the subwindow's own size, placed relative to the MDI area, whichever widget is passed.
    const QPoint byOuter(std::lround((1300 - outer.width()) / 2.0), std::lround((900 - outer.height()) / 3.0));
    // The reference is the main window's outer 1300×900, not the MDI area. The result is the
    // subwindow's position in the area, whether the form or the subwindow itself is passed.
    PlaceForm(form, {Main, Outer, 3});
    EXPECT_EQ(sub->pos(), byOuter);
    sub->move(5, 5);
    PlaceForm(sub, {Main, Outer, 3});
    EXPECT_EQ(sub->pos(), byOuter);

    // Inner: the client area's size; divisor 9.
    PlaceForm(form, {Main, Inner, 9});
    EXPECT_EQ(sub->pos(), QPoint(450, 67));  // (1300 - 400) / 2, (900 - 300) / 9 = 66.7

    // The MDI area keeps a place given before the window shows.
    sub->show();
    // Processing events lets the MDI area handle the newly shown subwindow, and the earlier place
    // must survive that.
    QCoreApplication::processEvents();
    EXPECT_EQ(sub->pos(), QPoint(450, 67));
}

TEST_F(PlaceFormWidgets, WideWindowsAreCentredOnlyInAMainWindowWiderThan12120Twips)
{
    // 1101×813 pixels are 11010×8130 twips, the form size of the wide-rule rows in the first
    // table.
    QMdiSubWindow* sub = addForm(QSize(1101, 813));
    setMainOuter(1212, 900);  // 12120 twips
    sub->move(50, 50);
    PlaceForm(sub->widget(), Placement(Main, Inner).whenWide());
    EXPECT_EQ(sub->pos(), QPoint(0, 0));

    setMainOuter(1213, 900);  // 12130 twips
    PlaceForm(sub->widget(), Placement(Main, Inner).whenWide());
    EXPECT_EQ(sub->pos(), QPoint(56, 29));  // 560 and 290 twips
}

TEST_F(PlaceFormWidgets, AWindowLargerThanItsReferenceStartsAtItsCornerNeverBeyondIt)
{
    setMainOuter(800, 600);
    QMdiSubWindow* sub = addForm(QSize(900, 700));
    struct Case
    {
        Placement placement;
        QPoint expected;
    };
    const Case cases[] = {
        {Placement(Main, Inner, 3), QPoint(0, 0)},                   // -50 and -33.3
        {Placement(Main, Inner).fixedTop(120), QPoint(0, 12)},       // left -50
        {Placement(Main, Inner, 3).fixedTop(-200), QPoint(0, 0)},    // a fixed top below 0 too
    };
    // Each case starts from (50, 50), so a result of 0 shows a negative place was clamped rather
    // than left alone.
    for (const Case& c : cases) {
        sub->move(50, 50);
        PlaceForm(sub->widget(), c.placement);
        EXPECT_EQ(sub->pos(), c.expected);
    }
    auto* narrow = addForm(QSize(700, 500));
    PlaceForm(narrow->widget(), Placement(Main, Inner).fixedTop(120));
    // A narrower form keeps its rule place: (800 − 700)/2 = 50, and the fixed top of 120 twips is
    // 12 pixels.
    EXPECT_EQ(narrow->pos(), QPoint(50, 12));
}

// The rule measures against the main window's outer size, bars and all: a working window the MDI
// area's room would hold, but that the rule puts partly below or right of it, moves back into it;
// one larger than the room keeps the rule's place.
TEST_F(PlaceFormWidgets, AWorkingWindowTheRoomWouldHoldStandsInsideIt)
{
    // A 100-pixel menu bar takes height from the MDI area, while the outer 1300×900 that the rule
    // uses stays the same.
    auto* bar = new QWidget;
    bar->setFixedHeight(100);
    main_->setMenuWidget(bar);
    setMainOuter(1300, 900);
    QCoreApplication::processEvents();
    const QSize room = area_->maximumViewportSize();
    ASSERT_LT(room.height(), 800) << "the bar should take its room from the MDI area";
    struct Case
    {
        const char* what;
        QSize inner;
        Placement placement;
        std::optional<QPoint> byRule;  // where the rule leaves it; otherwise at the room's edge
    };
    const Case cases[] = {
        {"inside the room", QSize(400, 300), Placement(Main, Inner, 3), QPoint(450, 200)},
        {"past the bottom", QSize(400, 600), Placement(Main, Inner).fixedTop(2500), std::nullopt},
        {"past the bottom by a third", QSize(400, 720), Placement(Main, Inner, 3), std::nullopt},
        {"past the right", QSize(1280, 300), Placement(Main, Inner, 3), std::nullopt},
        {"taller than the room", QSize(400, 850), Placement(Main, Inner, 3), QPoint(450, 17)},
    };
    // Inside the room, (1300 − 400)/2 = 450 and (900 − 300)/3 = 200. The form taller than the room
    // keeps (900 − 850)/3 ≈ 16.7, rounded to 17, though its bottom passes the room.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QMdiSubWindow* sub = addForm(c.inner);
        sub->move(5, 5);
        PlaceForm(sub->widget(), c.placement);
        if (c.byRule) {
            EXPECT_EQ(sub->pos(), *c.byRule);
        } else {
            const QRect inRoom(QPoint(0, 0), room);
            EXPECT_TRUE(inRoom.contains(sub->geometry())) << sub->x() << "," << sub->y();
            EXPECT_TRUE(sub->geometry().right() == inRoom.right() || sub->geometry().bottom() == inRoom.bottom())
                << "moved further than it needs";
        }
        // Deleting each subwindow keeps one case's window out of the area the next case uses.
        delete sub;
    }
}

TEST_F(PlaceFormWidgets, TopLevelWindowsPlaceOnTheScreenOrOverTheMainWindow)
{
    QWidget dialog;
    dialog.resize(300, 200);
    dialog.show();
    // Top-level positions are compared at the frame's top-left, offset from the origin of the
    // program's screen.
    const QRect screen = ProgramScreen()->geometry();
    const QSize frame = dialog.frameGeometry().size();
    ASSERT_NE(frame, dialog.size()) << "the offscreen windows should have a frame";

    PlaceForm(&dialog, {Screen, Inner, 3});
    EXPECT_EQ(dialog.frameGeometry().topLeft(),
              screen.topLeft() + QPoint((screen.width() - 300) / 2, (screen.height() - 200) / 3));
    PlaceForm(&dialog, {Screen, Outer, 5});
    EXPECT_EQ(dialog.frameGeometry().topLeft(),
              screen.topLeft() + QPoint((screen.width() - frame.width()) / 2,
                                        (screen.height() - frame.height()) / 5));

    setMainOuter(1000, 700);
    // Over the main window the offset starts at its frame's top-left: (1000 − 300)/2 = 350 and
    // (700 − 200)/3 ≈ 166.7.
    main_->move(100, 40);
    PlaceForm(&dialog, {Main, Inner, 3});
    EXPECT_EQ(dialog.frameGeometry().topLeft(), QPoint(100 + 350, 40 + 500 / 3 + 1));  // 166.7 -> 167
}
