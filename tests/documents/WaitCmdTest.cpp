/*
 * Checks WaitCmd, the pause after a document during which its button stays disabled: the pause
 * starts at the document's end, lets other timers run, leaves the button enabled whatever its
 * state before, measures elapsed time rather than the wall clock, and lasts until a monotonic
 * clock shows the whole duration. PrintingForm, a top-level form whose button prints a sales list,
 * checks that clicks during the document or the wait start no second document.
 */
#include "DocumentSteps.h"

#include "documents/PrintGrid.h"
#include "documents/PrintXfmx.h"
#include "documents/WaitCmd.h"
#include "forms/Form.h"
#include "support/EnablingTimes.h"
#include "support/SlowClock.h"
#include "support/Ui.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

namespace ms::test {
namespace {

using std::chrono::milliseconds;

// A sales list without lines.
SalesList oneSale(const MemberDocument::Shop& shop)
{
    static const QList<QStringList> header{{"header"}};
    return {.saleDate = "2026-12-14",
            .memberName = "王小明",
            .bill = header,
            .billTotal = "1",
            .points = "1",
            .balanceBefore = "1",
            .balanceAfter = "1",
            .cashToAdd = "0",
            .shop = shop};
}

class WaitCmdTest : public PrintEnv
{
protected:
    void printList() { PrintXfmx(oneSale({Shop[0], Shop[1], Shop[2], Shop[3], Shop[4], Shop[5]}), &button); }
};

TEST_F(WaitCmdTest, TheButtonRestsFromTheEndOfTheDocumentWhileTheWindowsGoOn)
{
    // Sets the pause for the documents that follow.
    SetWaitCmdDuration(milliseconds(300));
    bool disabledAfterEnd = false;
    printer.onCall([&](const PrintCall& c) {
        if (c.kind == PrintCall::Kind::End)
            QTimer::singleShot(0, [&] { disabledAfterEnd = !button.isEnabled(); });
    });
    int ticks = 0;
    // Stands for other windows: ticks above zero show the event loop ran during the wait.
    QTimer windowTimer;
    QObject::connect(&windowTimer, &QTimer::timeout, [&] { ++ticks; });
    windowTimer.start(milliseconds(20));

    QElapsedTimer elapsed;
    elapsed.start();
    printList();

    EXPECT_TRUE(disabledAfterEnd);
    EXPECT_GT(ticks, 0);
    EXPECT_GE(elapsed.elapsed(), 300);
    EXPECT_TRUE(button.isEnabled());
}

TEST_F(WaitCmdTest, TheButtonComesBackEnabledWhateverItWasAndAcrossMidnight)
{
    // The wait counts elapsed time, not the clock: a clock that passes midnight changes nothing.
    setNow(QDateTime(QDate(2026, 12, 14), QTime(23, 59, 58)));
    SetWaitCmdDuration(milliseconds(100));
    // Twenty milliseconds in, the clock jumps forward past midnight into the next day; the wait
    // must still last its whole 100 ms.
    QTimer::singleShot(20, [&] { setNow(QDateTime(QDate(2026, 12, 15), QTime(0, 0, 3))); });
    // Disabled beforehand, yet expected enabled afterwards.
    button.setEnabled(false);
    QElapsedTimer elapsed;
    elapsed.start();
    WaitCmd(&button);
    EXPECT_GE(elapsed.elapsed(), 100);
    EXPECT_TRUE(button.isEnabled());
}

TEST_F(WaitCmdTest, TheButtonComesBackOnlyWhenTheMonotonicClockShowsTheWholeWait)
{
    // A clock behind the timers, as a timer that fires early leaves it.
    test::SlowMonotonicClock clock(0.9);
    SetWaitCmdDuration(milliseconds(150));
    test::EnablingTimes times(&button);
    WaitCmd(&button);
    EXPECT_TRUE(button.isEnabled());
    // The recorded gap between disabling and enabling must cover the whole 150 ms.
    EXPECT_GE(times.enabledAt - times.disabledAt, milliseconds(150));
}

// A window whose print button prints a sales list, as the sale window will.
class PrintingForm : public Form
{
public:
    PrintingForm() : Form(QStringLiteral("FrmPrinting"), Frame::TopLevel)
    {
        print = new QPushButton(QStringLiteral("打印"), this);
        print->setObjectName(QStringLiteral("CmdSave"));
        // Each click counts a run and prints a lineless sales list with an empty shop, this button
        // given as the one to hold.
        onClick(print, [this] {
            ++runs;
            PrintXfmx(oneSale({}), print);
        });
    }
    QPushButton* print;
    int runs = 0;
};

// Decided: the window's busy scope holds its buttons from the click to the end of the wait, the
// time the document is being made included.
TEST_F(WaitCmdTest, ClicksDuringTheDocumentAndTheWaitDoNothing)
{
    SetWaitCmdDuration(milliseconds(200));
    PrintingForm* form = Form::open<PrintingForm>();
    bool clickedDuringDocument = false;
    bool enabledDuringDocument = true;
    bool clickedDuringWait = false;
    // The first text call clicks the button in code while the document is being made and records
    // whether it was enabled; 50 ms after the end call a mouse click arrives inside the 200 ms
    // wait. Neither may start a second run, so runs and printed documents both stay at one.
    printer.onCall([&](const PrintCall& c) {
        if (c.kind == PrintCall::Kind::Text && !clickedDuringDocument) {
            clickedDuringDocument = true;
            enabledDuringDocument = form->print->isEnabled();
            click(form->print);
        }
        if (c.kind == PrintCall::Kind::End)
            QTimer::singleShot(50, [&] {
                clickedDuringWait = true;
                QTest::mouseClick(form->print, Qt::LeftButton);
            });
    });

    click(form->print);

    EXPECT_TRUE(clickedDuringDocument);
    EXPECT_FALSE(enabledDuringDocument);
    EXPECT_TRUE(clickedDuringWait);
    EXPECT_EQ(form->runs, 1);
    EXPECT_EQ(printer.count(), 1);
    EXPECT_TRUE(form->print->isEnabled());
    Form::unloadForm<PrintingForm>();
    settle();
}

}  // namespace
}  // namespace ms::test
