/*
 * Drives the birthday query window opened from the ZlfdSr menu item against a fixed set of members
 * and staff. It checks the default date window, which people a search lists and in what order, and
 * the scratch table srqk the window fills. It also covers how the window behaves on a reversed
 * range, failures, a full drive and long runs. SetUp seeds the people before opening the window,
 * so every test starts with the window open and srqk already made. search() sets both pickers,
 * clears the recorded boxes and clicks CmdSeek, so each test's checks see only the boxes that
 * search raised.
 */
#include "forms/LoginState.h"
#include "queries/members/FrmSrcx.h"
#include "queries/members/MemberQueriesEnv.h"
#include "store/DbAccess.h"
#include "store/dao/Database.h"
#include "store/dao/Transaction.h"
#include "support/FullDrive.h"
#include "support/PointerRecorder.h"
#include "support/RawSql.h"
#include "support/SlowClock.h"
#include "system/FrmHelp.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"
#include "widgets/MousePointer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace ms::test {
namespace {

class BirthdayWindowTest : public MemberQueriesEnv
{
protected:
    // Seeds eight members and two staff, then opens the window; the ASSERT stops a test at once if
    // opening failed, since every test dereferences f.
    void SetUp() override
    {
        // Born on both sides of the turn of the year, on the window's edges, and on 29 February.
        addPerson("M0001", "张三", QDate(1980, 12, 1));
        // 24 December is the last day of the default window and 25 December the first day after
        // it, so these two sit on either side of its end.
        addPerson("M0002", "李四", QDate(1975, 12, 24));
        addPerson("M0003", "王五", QDate(1990, 12, 25));
        // 4 and 5 January sit on either side of the end of the turn-of-year case, which runs from
        // 25 December to 4 January.
        addPerson("M0004", "赵六", QDate(1988, 1, 4));
        addPerson("M0005", "钱七", QDate(1988, 1, 5));
        addPerson("M0006", "孙八", QDate(1984, 2, 29));
        // Born on 10 December, well inside the default window, yet no case lists this member.
        addPerson("M0007", "周九", QDate(1970, 12, 10), "2");  // cancelled
        // Both people sharing this name are listed, each on its own row, in the default window.
        addPerson("M0008", "张三", QDate(2001, 12, 2));        // the same name again
        // Only S0001 turns up in the staff search; S0002, marked "2" like the cancelled member, is
        // left out.
        addStaffBorn("S0001", "吴员", QDate(1992, 12, 10));
        addStaffBorn("S0002", "郑员", QDate(1993, 12, 11), "2");
        // Opened through the menu item, as a user would open it, rather than by constructing the
        // form.
        f = openFromMenu<FrmSrcx>("ZlfdSr");
        ASSERT_NE(f, nullptr);
    }
    // That many more active members, born between 1 and 24 December, written at once.
    void addDecemberMembers(int count)
    {
        // All inserts share one transaction and are committed together after the loop. For i = 25
        // the code is N0025 and the birthday falls on 2 December, since 1 + 25 % 24 = 2, in year
        // 1960 + 25 % 40 = 1985. Every added day lies between 1 and 24 December, so all of them
        // fall in the default window.
        dao::Database db = open();
        dao::Transaction t(db);
        for (int i = 0; i < count; ++i)
            db.execute(QStringLiteral(
                           "insert into kh00 values (?, ?, 'A', '男', ?, ' ', ' ', ' ', ' ', ' ', ?, ' ', ' ', '1')"),
                       {QStringLiteral("N%1").arg(i, 4, 10, QChar(u'0')), QStringLiteral("会员%1").arg(i),
                        QDate(1960 + i % 40, 12, 1 + i % 24), QDate(2020, 1, 1)});
        t.commit();
    }
    // srqk is the table the window fills with each search's result; these two helpers read its
    // presence and row count through open().
    bool scratchExists() const { return open().tableNames().contains(QStringLiteral("srqk")); }
    long long scratchRows() const { return rows(QStringLiteral("srqk")); }
    // The values go straight into the pickers rather than being typed; boxes is cleared first so
    // later checks see only this search's messages.
    void search(const QDate& from, const QDate& to)
    {
        f->TxtQssj->SetValue(from);
        f->TxtJzsj->SetValue(to);
        boxes.clear();
        click(f->CmdSeek);
    }

    FrmSrcx* f = nullptr;
};

TEST_F(BirthdayWindowTest, OpensPlacedWithTheMonthsFirstDayToTenDaysOnAndMakesItsTable)
{
    EXPECT_EQ(f->caption(), QStringLiteral("生日情况查询浏览"));
    const QMdiSubWindow* sub = f->subWindow();
    const QRect main = mainWindow()->frameGeometry();
    // Centred within 2 pixels: x is half the spare width and y a third of the spare height,
    // neither below zero.
    EXPECT_NEAR(sub->x(), std::max(0.0, (main.width() - sub->width()) / 2.0), 2.0);
    EXPECT_NEAR(sub->y(), std::max(0.0, (main.height() - sub->height()) / 3.0), 2.0);
    EXPECT_EQ(f->TxtQssj->Value(), QDate(2026, 12, 1));
    EXPECT_EQ(f->TxtJzsj->Value(), QDate(2026, 12, 24));
    EXPECT_TRUE(f->OptHyqk->isChecked());
    // Before any search only the header row exists, yet srqk has already been made at opening.
    EXPECT_EQ(f->MSFGrid->formatString(), QStringLiteral("^姓名|^生日"));
    EXPECT_EQ(f->MSFGrid->colWidth(0), 3200);
    EXPECT_EQ(f->MSFGrid->colWidth(1), 3200);
    EXPECT_EQ(f->MSFGrid->rowHeight(0), 380);
    EXPECT_EQ(f->MSFGrid->rows(), 1);
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_TRUE(scratchExists());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(BirthdayWindowTest, ListsTheBirthdaysOfTheWindowByMonthAndDayInNameOrder)
{
    struct Case
    {
        QDate from, to;
        QStringList rows;
    };
    const Case cases[] = {
        // The defaults: both edges included; the cancelled member never.
        {{2026, 12, 1}, {2026, 12, 24}, {"李四|1975-12-24", "张三|1980-12-1", "张三|2001-12-2"}},
        // Over the turn of the year.
        {{2026, 12, 25}, {2027, 1, 4}, {"王五|1990-12-25", "赵六|1988-1-4"}},
        // One day.
        {{2026, 1, 5}, {2026, 1, 5}, {"钱七|1988-1-5"}},
        {{2027, 2, 27}, {2027, 2, 28}, {}},
        // Month and day as text: 29 February lies between 28 February and 1 March of any year.
        {{2027, 2, 28}, {2027, 3, 1}, {"孙八|1984-2-29"}},
        {{2028, 2, 29}, {2028, 2, 29}, {"孙八|1984-2-29"}},
        // A year less a day holds every day of the year; a day less does not.
        {{2026, 3, 1}, {2027, 2, 28}, {"李四|1975-12-24", "钱七|1988-1-5", "孙八|1984-2-29", "王五|1990-12-25",
                                        "张三|1980-12-1", "张三|2001-12-2", "赵六|1988-1-4"}},
        {{2026, 3, 2}, {2027, 2, 28}, {"李四|1975-12-24", "钱七|1988-1-5", "王五|1990-12-25", "张三|1980-12-1",
                                        "张三|2001-12-2", "赵六|1988-1-4"}},
        {{2020, 6, 1}, {2026, 6, 1}, {"李四|1975-12-24", "钱七|1988-1-5", "孙八|1984-2-29", "王五|1990-12-25",
                                       "张三|1980-12-1", "张三|2001-12-2", "赵六|1988-1-4"}},
    };
    // SCOPED_TRACE labels any failure with the case's two dates in ISO form. From 1 March to 28
    // February of the next year is 364 days and lists everyone, 29 February included; starting on
    // 2 March gives 363 days, and then 29 February, lying after 28 February, falls out.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString() + " " + c.to.toString(Qt::ISODate).toStdString());
        search(c.from, c.to);
        EXPECT_EQ(gridRows(f->MSFGrid), c.rows);
        // srqk holds exactly the people listed, so each search replaces the table's rows rather
        // than appending to the previous ones.
        EXPECT_EQ(scratchRows(), c.rows.size());
        // An empty result gives one prompt and returns focus to the start picker; a non-empty one
        // raises no box and leaves saved queries 001 and 002.
        if (c.rows.isEmpty()) {
            EXPECT_EQ(prompts(), QStringList{"没有符合查询条件的内容"});
            EXPECT_EQ(focused(), f->TxtQssj);
        } else {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(savedQueries(), (QStringList{"001", "002"}));
        }
        for (int r = 1; r < f->MSFGrid->rows(); ++r)
            EXPECT_EQ(f->MSFGrid->rowHeight(r), 380);
    }
}

TEST_F(BirthdayWindowTest, AnEndBeforeTheStartIsRefusedAndTheListStays)
{
    // Four grid rows are the header plus the three people of the default window.
    search(QDate(2026, 12, 1), QDate(2026, 12, 24));
    ASSERT_EQ(f->MSFGrid->rows(), 4);
    // The reversed range is refused before anything is queried: the grid keeps its four rows and
    // srqk its three.
    search(QDate(2026, 12, 2), QDate(2026, 12, 1));
    expectBox(QStringLiteral("查询起始时间不能大于查询截止时间"));
    EXPECT_EQ(focused(), f->TxtQssj);
    EXPECT_EQ(f->MSFGrid->rows(), 4);
    EXPECT_EQ(scratchRows(), 3);
}

TEST_F(BirthdayWindowTest, TheOptionChoosesStaffAndAClickOnItEmptiesTheList)
{
    search(QDate(2026, 12, 1), QDate(2026, 12, 24));
    ASSERT_EQ(f->MSFGrid->rows(), 4);
    // Either option clears the grid to its header, but srqk keeps its rows until CmdSeek runs
    // again.
    click(f->OptYwry);
    EXPECT_EQ(f->MSFGrid->rows(), 1);
    EXPECT_EQ(scratchRows(), 3);  // the table waits for the next search
    click(f->CmdSeek);
    EXPECT_EQ(gridRows(f->MSFGrid), QStringList{"吴员|1992-12-10"});
    click(f->OptHyqk);
    EXPECT_EQ(f->MSFGrid->rows(), 1);

    // The reset leaves the choice alone.
    click(f->OptYwry);
    // CmdQcls resets the window but keeps the option chosen, and puts focus in the start picker.
    click(f->CmdQcls);
    EXPECT_TRUE(f->OptYwry->isChecked());
    EXPECT_EQ(focused(), f->TxtQssj);
}

TEST_F(BirthdayWindowTest, ALeftOverTableIsReusedAndTheTableGoesAtExit)
{
    // Exit drops srqk, destroys the form instance and enables the Zlfd menu again.
    click(f->CmdExit);
    settle();
    EXPECT_FALSE(scratchExists());
    EXPECT_EQ(Form::instance<FrmSrcx>(), nullptr);
    EXPECT_TRUE(menu("Zlfd")->isEnabled());

    // A run that ended with the window open left the table with rows in it.
    {
        dao::Database db = open();
        db.execute(QStringLiteral("CREATE TABLE srqk(姓名 char(100),生日 date)"));
        db.execute(QStringLiteral("insert into srqk values (?, ?)"), {QStringLiteral("旧人"), QDate(1960, 12, 5)});
    }
    // Reopening raises no box and keeps the one row already in srqk; the next search replaces it
    // with its own two.
    f = openFromMenu<FrmSrcx>("ZlfdSr");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(scratchRows(), 1);
    search(QDate(2026, 12, 25), QDate(2027, 1, 4));
    EXPECT_EQ(gridRows(f->MSFGrid), (QStringList{"王五|1990-12-25", "赵六|1988-1-4"}));
    EXPECT_EQ(scratchRows(), 2);
}

TEST_F(BirthdayWindowTest, AFailingSearchShowsTheCommonBox)
{
    // With the database removed, the search shows one box in the common error form (the number, a
    // blank line, then the text), and the grid stays at its header.
    removeDatabase();
    search(QDate(2026, 12, 1), QDate(2026, 12, 24));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith(QStringLiteral("错误号码：")));
    EXPECT_TRUE(boxes.last().prompt.contains(QStringLiteral("\r\n\r\n错误内容：")));
    EXPECT_EQ(f->MSFGrid->rows(), 1);
}

TEST_F(BirthdayWindowTest, AFullDriveIsToldAtLoadingAndAtTheSearchAndTheWindowSearchesOnceThereIsRoom)
{
    click(f->CmdExit);
    settle();
    // The exact prompt expected both at loading and at the search while the drive is full.
    const QString full = QStringLiteral("错误号码：3026\r\n\r\n错误内容：磁盘空间不足。");
    {
        // The drive is filled only inside this block; after the block the same window searches
        // normally.
        FullDrive drive(QFileInfo(dbPath()).absolutePath());
        drive.fill();
        boxes.clear();
        // Opening while full shows that box once, with style 64 and no title, yet the form still
        // opens and the pointer is back to the arrow.
        ASSERT_TRUE(trigger(menu("ZlfdSr")));
        settle();
        f = Form::instance<FrmSrcx>();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(prompts(), QStringList{full});
        EXPECT_EQ(boxes.last().style, 64);
        EXPECT_EQ(boxes.last().title, "");
        EXPECT_EQ(CurrentPointer(), Pointer::Arrow);

        // A search on the full drive repeats the same box, lists nothing and leaves CmdSeek
        // enabled.
        search(QDate(2026, 12, 1), QDate(2026, 12, 24));
        EXPECT_EQ(prompts(), QStringList{full});
        EXPECT_EQ(f->MSFGrid->rows(), 1);
        EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
        EXPECT_TRUE(f->CmdSeek->isEnabled());
    }
    search(QDate(2026, 12, 1), QDate(2026, 12, 24));
    EXPECT_TRUE(boxes.empty()) << prompts().join(u'|').toStdString();
    EXPECT_EQ(gridRows(f->MSFGrid), (QStringList{"李四|1975-12-24", "张三|1980-12-1", "张三|2001-12-2"}));
}

TEST_F(BirthdayWindowTest, ThePeopleFoundAreWrittenTogetherOrNotAtAll)
{
    // Twenty more December members make 23 people in the default window.
    addDecemberMembers(20);
    search(QDate(2026, 12, 1), QDate(2026, 12, 24));
    ASSERT_EQ(scratchRows(), 23);
    // The file refuses the sixth row of the next search.
    ExecRawSql(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON srqk WHEN (SELECT count(*) FROM srqk) >= 5 "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The 1 to 20 December window holds 22 people, far more than five, so the trigger aborts this
    // search part way through writing.
    search(QDate(2026, 12, 1), QDate(2026, 12, 20));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith(QStringLiteral("错误号码：")));
    EXPECT_TRUE(boxes.last().prompt.contains(QStringLiteral("\r\n\r\n错误内容：")));
    EXPECT_EQ(boxes.last().style, 64);
    // None of the five written before it stays.
    EXPECT_EQ(scratchRows(), 0);
    EXPECT_EQ(f->MSFGrid->rows(), 1);
    // No connection stays open, and both the pointer and CmdSeek are restored after the failure.
    EXPECT_EQ(OpenDbConnections(), 0);
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_TRUE(f->CmdSeek->isEnabled());

    // The window goes on.
    ExecRawSql(QStringLiteral("DROP TRIGGER refuse"));
    search(QDate(2026, 12, 1), QDate(2026, 12, 24));
    EXPECT_TRUE(boxes.empty());
    // The 24 rows are the header plus the 23 people.
    EXPECT_EQ(f->MSFGrid->rows(), 24);
    EXPECT_EQ(scratchRows(), 23);
}

TEST_F(BirthdayWindowTest, ALongSearchRepaintsAndTakesNoInputTillItEnds)
{
    // 300 added members make the search long enough for the zero-interval timer to fire many times
    // while it runs.
    addDecemberMembers(300);
    const SteppingMonotonicClock clock;
    PointerRecorder pointers;
    // These count paints on the form, and key and mouse presses that reach the start picker.
    EventCounter paints(f, {QEvent::Paint});
    EventCounter input(f->TxtQssj, {QEvent::KeyPress, QEvent::MouseButtonPress});
    // Builds a left-button mouse event whose global position is mapped from the target; the caller
    // owns it.
    auto mouse = [](QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        return new QMouseEvent(type, at, target->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    };
    // sendEvent delivers at once and does not take ownership, hence the delete; postEvent below
    // takes ownership of its events.
    auto send = [](QWidget* target, QEvent* e) {
        QCoreApplication::sendEvent(target, e);
        delete e;
    };
    // At each turn of the events while the search works on the file: the repaint asked at the turn
    // before made, then keys and clicks as a user gives them meanwhile, some of them waiting for
    // later.
    int turns = 0, repainted = 0, paintsAsked = -1;
    QTimer during;
    QObject::connect(&during, &QTimer::timeout, [&] {
        // An open connection is how the timer tells the search is still working; outside it the
        // turn does nothing.
        if (OpenDbConnections() == 0)
            return;
        ++turns;
        // A turn counts as repainted when paints have risen since the previous turn called
        // update().
        if (paintsAsked >= 0 && paints.count > paintsAsked)
            ++repainted;
        paintsAsked = paints.count;
        f->update();
        // Each turn sends keys and clicks that, if they were taken, would change the start date,
        // press CmdSeek again or move the window.
        QTest::keyClick(f->TxtQssj, Qt::Key_Up);
        QTest::keyClick(f->TxtQssj, Qt::Key_F, Qt::AltModifier);
        QCoreApplication::postEvent(f->TxtQssj, new QKeyEvent(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier));
        QTest::mouseClick(f->CmdSeek, Qt::LeftButton);
        const QPointF middle = QRectF(f->CmdSeek->rect()).center();
        QCoreApplication::postEvent(f->CmdSeek, mouse(f->CmdSeek, QEvent::MouseButtonPress, middle, Qt::LeftButton));
        QCoreApplication::postEvent(f->CmdSeek, mouse(f->CmdSeek, QEvent::MouseButtonRelease, middle, Qt::NoButton));
        // The window's title bar dragged.
        QWidget* frame = f->subWindow();
        send(frame, mouse(frame, QEvent::MouseButtonPress, {40, 8}, Qt::LeftButton));
        send(frame, mouse(frame, QEvent::MouseMove, {140, 108}, Qt::LeftButton));
        send(frame, mouse(frame, QEvent::MouseButtonRelease, {140, 108}, Qt::NoButton));
    });
    // Kept so the check can show the title-bar drags did not move the window.
    const QPoint placed = f->subWindow()->pos();
    during.start(0);
    search(QDate(2026, 12, 1), QDate(2026, 12, 24));
    settle();
    during.stop();

    // Checks that there were more than ten turns, all but at most two of them repainted, while no
    // input reached the start picker and neither the date nor the position changed.
    EXPECT_GT(turns, 10);
    EXPECT_GE(repainted, turns - 2);
    EXPECT_EQ(input.count, 0);
    EXPECT_EQ(f->TxtQssj->Value(), QDate(2026, 12, 1));
    EXPECT_EQ(f->subWindow()->pos(), placed);
    // One search, the hourglass over it and the arrow after it.
    EXPECT_EQ(pointers.changes(), (std::vector<Pointer>{Pointer::Hourglass, Pointer::Arrow}));
    // 304 rows are the header, three people and the 300 added members.
    EXPECT_EQ(f->MSFGrid->rows(), 304);
    EXPECT_TRUE(boxes.empty());

    // Afterwards the window takes its input again.
    QTest::keyClick(f->TxtQssj, Qt::Key_Up);
    EXPECT_EQ(input.count, 1);
}

TEST_F(BirthdayWindowTest, HelpDisablesTheWindowUntilItIsClosed)
{
    // Help disables the form while FrmHelp is open and sets Moduqarnix::HelpKey to Srcx; closing
    // help enables the form again.
    click(f->CmdaHelp);
    settle();
    EXPECT_FALSE(f->isEnabled());
    EXPECT_EQ(Moduqarnix::HelpKey, QStringLiteral("Srcx"));
    FrmHelp* help = Form::instance<FrmHelp>();
    ASSERT_NE(help, nullptr);
    help->close();
    settle();
    EXPECT_TRUE(f->isEnabled());
}

}  // namespace
}  // namespace ms::test
