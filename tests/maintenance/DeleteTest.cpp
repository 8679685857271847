/*
 * Tests the window that deletes goods movements (hw01) and purchase and pre-sale order lines
 * (hw04) dated on or before a chosen day. A test opens it from the "XtwhQk" menu, sets the day in
 * the picker and clicks delete. The window refuses a day less than a year back; otherwise it asks
 * one question per table and then shows a done box. The fixture pins the clock and logs in; its
 * helpers insert rows, read a column back, and queue the answers to the boxes before the click.
 * The tests cover the layout, the one-year rule, the cut by day and time, the per-table answers,
 * an unopenable file and the exit.
 */
#include "maintenance/FrmDele.h"
#include "support/ShellDbEnv.h"
#include "support/Ui.h"
#include "widgets/DatePicker.h"
#include "widgets/MousePointer.h"
#include "widgets/MsgBox.h"
#include "widgets/PlaceForm.h"
#include "widgets/Twips.h"

#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>

using namespace ms;
using namespace ms::test;

namespace {

const QString kTooRecent = QStringLiteral("不能将系统中一年内的数据删除");
const QString kMovements = QStringLiteral("删除以前年度的商品库存数据吗?");
const QString kOrders = QStringLiteral("删除以前年度的商品采购预售数据吗?");
const QString kDone = QStringLiteral("删除数据完毕");

class DeleteTest : public ShellDbEnv
{
protected:
    DeleteTest()
    {
        // The pinned clock fixes the picker's default day: January 1 three years back, so 2024 - 3
        // gives 2021-01-01, as the layout test expects.
        setNow(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
        logInAs(1);
    }

    FrmDele* openWindow()
    {
        FrmDele* w = openFromMenu<FrmDele>("XtwhQk");
        EXPECT_NE(w, nullptr);
        return w;
    }

    // One hw01 row at the given moment, goods code and kind; every other field is the same in each
    // row.
    void movement(const QDateTime& when, const QString& goods, const QString& kind)
    {
        insertRow("hw01", {when, goods, QStringLiteral("M0001"), QStringLiteral("D1"), QStringLiteral("Y01"),
                           QStringLiteral(" "), Currency::fromRaw(10000), Currency::fromRaw(50000), Currency(),
                           Currency(), Currency(), kind});
    }

    // One hw04 row; the moment goes into both of its date fields, and kind and state are stored as
    // given.
    void orderLine(const QDateTime& when, const QString& number, const QString& kind, const QString& state)
    {
        insertRow("hw04", {number, QStringLiteral("供应商"), QStringLiteral("G001"), when, when, QStringLiteral("Y01"),
                           Currency::fromRaw(30000), Currency(), kind, state, QStringLiteral(" ")});
    }

    // Gives the first field of each row as text, in the statement's order, or an empty list when
    // no row matches.
    QStringList column(const QString& statement)
    {
        QStringList out;
        dao::Recordset rs = open().openRecordset(statement);
        for (; !rs.eof(); rs.moveNext())
            out << rs.value(0).toText();
        return out;
    }

    // Deletes with the day in the picker, answering the two questions.
    void deleteUpTo(FrmDele* w, const QDate& day, int first, int second)
    {
        w->TxtDate->SetValue(day);
        // Boxes from earlier steps are forgotten, so counts and indexes refer to this click only.
        boxes.clear();
        // Answers are taken in order: the movements question, then the orders question, then Ok
        // for the done box.
        boxes.answer({first, second, mb::Ok});
        click(w->CmdDele);
    }
};

}  // namespace

TEST_F(DeleteTest, TheWindowStandsInTheMainWindowAsDesigned)
{
    FrmDele* w = openWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->caption(), "删除某一时间前的商品入出库、商品采购预售数据");
    ASSERT_NE(w->subWindow(), nullptr);
    EXPECT_EQ(w->size(), TwipsToPixels(7410, 825));
    // Positions and sizes are in twips and are turned into pixels before being compared with each
    // widget's geometry; the picker has no text to check.
    struct Control { QWidget* widget; const char* name; const char* text; int x, y, width, height; };
    const Control controls[] = {
        {w->Label1, "Label1", "选择要删除数据的截止日期", 360, 120, 1335, 420},
        {w->TxtDate, "TxtDate", nullptr, 1800, 120, 1815, 375},
        {w->CmdDele, "CmdDele", "删除(&D)", 3840, 120, 1575, 375},
        {w->CmdExit, "CmdExit", "退出(&E)", 5640, 120, 1575, 375},
    };
    for (const Control& c : controls) {
        EXPECT_EQ(c.widget->objectName(), c.name);
        EXPECT_EQ(c.widget->geometry(), QRect(QPoint(TwipsToPixels(c.x), TwipsToPixels(c.y)), TwipsToPixels(c.width, c.height)))
            << c.name;
    }
    EXPECT_EQ(w->Label1->text(), "选择要删除数据的截止日期");
    EXPECT_TRUE(w->Label1->wordWrap());
    EXPECT_EQ(w->CmdDele->text(), "删除(&D)");
    EXPECT_EQ(w->CmdExit->text(), "退出(&E)");
    EXPECT_EQ(w->TxtDate->Value(), QDate(2021, 1, 1));
    EXPECT_EQ(focusedControl(w), w->TxtDate);
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    // These top menus stay disabled while the window is open; the exit test checks that they come
    // back.
    for (const char* top : {"Zldl", "Zlfd", "Xtwh", "Xtsm", "XExit"})
        EXPECT_FALSE(menu(top)->isEnabled()) << top;
    // The expected place comes from the frame and sub-window sizes in twips; the one-pixel slack
    // allows for rounding in the conversions both ways.
    const QPointF at = PlacePosition(QSizeF(PixelsToTwips(mainWindow()->frameGeometry().width()),
                                            PixelsToTwips(mainWindow()->frameGeometry().height())),
                                     QSizeF(PixelsToTwips(w->subWindow()->width()), PixelsToTwips(w->subWindow()->height())),
                                     Placement(PlaceRef::MainWindow, PlaceSize::Outer, 3));
    EXPECT_NEAR(w->subWindow()->x(), TwipsToPixels(at.x()), 1);
    EXPECT_NEAR(w->subWindow()->y(), TwipsToPixels(at.y()), 1);
}

TEST_F(DeleteTest, TheDayMustLieAtLeastOneYearBack)
{
    struct Case { QDate today; QDate day; bool accepted; };
    // The bound is exactly one year back: on 2024-03-15, 2023-03-15 is accepted and 2023-03-16
    // refused. On leap day 2024-02-29, 2023-02-28 is accepted and 2023-03-01 refused, and days in
    // the future are refused.
    const Case cases[] = {
        {QDate(2024, 3, 15), QDate(2023, 3, 15), true},   {QDate(2024, 3, 15), QDate(2023, 3, 16), false},
        {QDate(2024, 2, 29), QDate(2023, 2, 28), true},   {QDate(2024, 2, 29), QDate(2023, 3, 1), false},
        {QDate(2024, 3, 15), QDate(2024, 3, 16), false},  {QDate(2024, 3, 15), QDate(2030, 1, 1), false},
        {QDate(2024, 3, 15), QDate(2021, 1, 1), true},    {QDate(2025, 1, 1), QDate(2022, 1, 1), true},
    };
    // One old row lets an accepted day reach the questions; answering No twice keeps it, so the
    // count stays 1 in every case.
    movement(QDateTime(QDate(2020, 1, 1), QTime()), "G001", "2");
    for (const Case& c : cases) {
        setNow(QDateTime(c.today, QTime(9, 0)));
        FrmDele* w = openWindow();
        EXPECT_EQ(w->TxtDate->Value(), QDate(c.today.year() - 3, 1, 1));
        deleteUpTo(w, c.day, mb::No, mb::No);
        const std::string what = c.today.toString(Qt::ISODate).toStdString() + " " + c.day.toString(Qt::ISODate).toStdString();
        if (c.accepted) {
            // With a day accepted, all three boxes appear even though both answers are No.
            ASSERT_EQ(boxes.count(), 3) << what;
            EXPECT_EQ(boxes.calls()[0].prompt, kMovements);
        } else {
            ASSERT_EQ(boxes.count(), 1) << what;
            EXPECT_EQ(boxes.last().prompt, kTooRecent);
            EXPECT_EQ(boxes.last().style, 64);
            EXPECT_EQ(boxes.last().title, "");
            EXPECT_EQ(focusedControl(w), w->TxtDate);
            // A refusal leaves the window open with focus back on the picker.
            EXPECT_EQ(Form::instance<FrmDele>(), w);  // open for another try
        }
        EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
        EXPECT_EQ(rows("hw01"), 1);
        // Closing the window after each case makes the next case open it fresh, with its default
        // day for the new today.
        click(w->CmdExit);
        settle();
    }
}

TEST_F(DeleteTest, RowsOfTheDayAndBeforeGoTheNextDaysStay)
{
    const QDate day(2022, 6, 30);
    // The rows at midnight and at 18:45:10 on the day both go, and the next day's row stays. So
    // the cut covers the whole day whatever the time, and order lines go regardless of their
    // state.
    movement(QDateTime(day.addDays(-400), QTime()), "G001", "2");
    movement(QDateTime(day, QTime()), "G002", "3");
    movement(QDateTime(day, QTime(18, 45, 10)), "G003", "4");  // a sale with its time of day
    movement(QDateTime(day.addDays(1), QTime()), "G004", "4");
    orderLine(QDateTime(day.addDays(-10), QTime()), "A001", "A", "C");
    orderLine(QDateTime(day, QTime()), "A002", "A", "A");        // an open purchase order
    orderLine(QDateTime(day, QTime(9, 30)), "B001", "B", "B");   // a pre-sale partly delivered
    orderLine(QDateTime(day.addDays(1), QTime()), "B002", "B", "A");
    // A balance row in hw02 and a member in kh00 must come through unchanged, since only hw01 and
    // hw04 are deleted from.
    insertRow("hw02", {QStringLiteral("G001"), Currency::fromRaw(10000), Currency::fromRaw(50000), Currency(), Currency()});
    const auto balances = recordTexts("hw02", "hwbmi", {"G001"});
    addMember("M0001", "张三");

    FrmDele* w = openWindow();
    deleteUpTo(w, day, mb::Yes, mb::Yes);
    ASSERT_EQ(boxes.count(), 3);
    for (int i : {0, 1}) {
        EXPECT_EQ(boxes.calls()[size_t(i)].style, 36);
        EXPECT_EQ(boxes.calls()[size_t(i)].title, "");
    }
    EXPECT_EQ(boxes.calls()[1].prompt, kOrders);
    EXPECT_EQ(boxes.last().prompt, kDone);
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_EQ(boxes.last().title, "");
    EXPECT_EQ(column("select hwbm from hw01 order by hwbm"), QStringList{"G004"});
    EXPECT_EQ(column("select ddhm from hw04 order by ddhm"), QStringList{"B002"});
    EXPECT_EQ(recordTexts("hw02", "hwbmi", {"G001"}), balances);
    EXPECT_EQ(rows("kh00"), 1);
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
}

TEST_F(DeleteTest, EachTableGoesOnlyAfterItsOwnYes)
{
    struct Case { int first, second; int movements, orders; };
    // Each case gives the two answers and the rows expected to remain in hw01 and hw04.
    const Case cases[] = {{mb::Yes, mb::No, 0, 1}, {mb::No, mb::Yes, 1, 0}, {mb::No, mb::No, 1, 1}, {mb::Yes, mb::Yes, 0, 0}};
    for (const Case& c : cases) {
        // Both tables are emptied and given one old row each, so each case starts from counts of
        // 1.
        open().execute("delete from hw01");
        open().execute("delete from hw04");
        movement(QDateTime(QDate(2020, 5, 5), QTime()), "G001", "2");
        orderLine(QDateTime(QDate(2020, 5, 5), QTime()), "A001", "A", "C");
        FrmDele* w = openWindow();
        deleteUpTo(w, QDate(2021, 1, 1), c.first, c.second);
        ASSERT_EQ(boxes.count(), 3);
        EXPECT_EQ(boxes.calls()[0].prompt, kMovements);
        EXPECT_EQ(boxes.calls()[1].prompt, kOrders);
        EXPECT_EQ(boxes.last().prompt, kDone);
        EXPECT_EQ(rows("hw01"), c.movements);
        EXPECT_EQ(rows("hw04"), c.orders);
        click(w->CmdExit);
        settle();
    }
}

TEST_F(DeleteTest, AFileThatCannotBeOpenedShowsTheBoxAfterTheArrow)
{
    FrmDele* w = openWindow();
    // With the file gone, the click fails when opening it, and the error box appears in place of
    // the questions.
    removeDatabase();
    // The pointer starts as Hourglass, so the check fails unless the pointer is back to Arrow when
    // the box shows.
    Pointer atBox = Pointer::Hourglass;
    boxes.onShow([&](const MsgBoxCall&) { atBox = CurrentPointer(); });
    click(w->CmdDele);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith("错误号码：3024\r\n\r\n错误内容："));
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_EQ(boxes.last().title, "");
    EXPECT_EQ(atBox, Pointer::Arrow);
    // The window stays open after the error.
    EXPECT_EQ(Form::instance<FrmDele>(), w);
}

TEST_F(DeleteTest, TheExitGivesTheMenusBack)
{
    FrmDele* w = openWindow();
    click(w->CmdExit);
    settle();
    // Exit closes the window and re-enables the same five menus that opening it disabled.
    EXPECT_EQ(Form::instance<FrmDele>(), nullptr);
    for (const char* top : {"Zldl", "Zlfd", "Xtwh", "Xtsm", "XExit"})
        EXPECT_TRUE(menu(top)->isEnabled()) << top;
}
