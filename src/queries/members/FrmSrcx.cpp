/*
 * Builds a birthday list. Form_Load makes the scratch table srqk. A search asks peopleQuery for
 * members or staff whose birthday falls in the window, empties srqk, copies every row found into
 * it in a single transaction, then reads it back ordered by name into the grid. Leaving the window
 * drops srqk. While the copy runs, LongWork keeps the window repainting and the FileWork pump
 * gives it a turn after each row.
 */
#include "queries/members/FrmSrcx.h"

#include "core/Clock.h"
#include "core/Values.h"
#include "forms/DbErrorBox.h"
#include "forms/FileWork.h"
#include "forms/query/ResultGrid.h"
#include "store/DbAccess.h"
#include "store/PersonStatus.h"
#include "store/SavedQuery.h"
#include "store/Schema.h"
#include "store/dao/DaoError.h"
#include "store/dao/Database.h"
#include "store/dao/Transaction.h"
#include "widgets/Controls.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "widgets/LongWork.h"
#include "widgets/MousePointer.h"
#include "widgets/MsgBox.h"
#include "widgets/PlaceForm.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace ms {

namespace {

// The shape of srqk; each insert puts two values into a row, a name and a birthday, and ByName
// orders by its column 姓名.
const QString CreateScratch = QString::fromUtf16(BirthdayTableStatement);
const QString EmptyScratch = QStringLiteral("delete * from srqk;");
const QString DropScratch = QStringLiteral("DROP TABLE srqk");
const QString Insert = QStringLiteral("insert into srqk values (?, ?)");
const QString ByName = QStringLiteral("select * from srqk order by 姓名");

// A table left over from a run that ended with the window open is used as it is.
void makeScratch(dao::Database& db)
{
    // Only the error for an existing table is swallowed; any other failure goes on to the caller.
    try {
        db.execute(CreateScratch);
    } catch (const RuntimeError& e) {
        if (e.number() != dao::err::TableExists)
            throw;
    }
}

}  // namespace

FrmSrcx::FrmSrcx() : QueryForm(QStringLiteral("FrmSrcx"), Frame::Child)
{
    setCaption(QStringLiteral("生日情况查询浏览"));

    Frame1 = PlaceTwips(MakeControl<QGroupBox>(this, "Frame1", QStringLiteral("查询条件")), 120, 60, 6720, 900);
    TxtQssj = PlaceTwips(MakeControl<DatePicker>(Frame1, "TxtQssj"), 240, 360, 1560, 330);
    PlaceTwips(MakeLabel(Frame1, "Label1", QStringLiteral("至"), Qt::AlignCenter), 1800, 375, 300, 300);
    TxtJzsj = PlaceTwips(MakeControl<DatePicker>(Frame1, "TxtJzsj"), 2100, 360, 1560, 330);
    OptHyqk = PlaceTwips(MakeControl<QRadioButton>(Frame1, "OptHyqk", QStringLiteral("会员生日")), 4080, 240, 1320, 300);
    OptYwry = PlaceTwips(MakeControl<QRadioButton>(Frame1, "OptYwry", QStringLiteral("业务人员")), 4080, 540, 1320, 300);
    // Members are chosen by default.
    OptHyqk->setChecked(true);

    const std::tuple<QPushButton**, const char*, QString> buttons[] = {
        {&CmdSeek, "CmdSeek", QStringLiteral("查询(&F)")},
        {&CmdQcls, "CmdQcls", QStringLiteral("清屏(&Q)")},
        {&CmdaHelp, "CmdaHelp", QStringLiteral("操作帮助")},
        {&CmdExit, "CmdExit", QStringLiteral("退出(&T)")},
    };
    // Four buttons of equal width 1320 with 240-twip gaps: they sit at 480, 2040, 3600 and 5160.
    int x = 480;
    for (const auto& [target, name, caption] : buttons) {
        *target = PlaceTwips(MakeButton(this, name, caption), x, 1080, 1320, 420);
        x += 1320 + 240;
    }

    MSFGrid = PlaceTwips(MakeControl<FlexGrid>(this, "MSFGrid"), 120, 1620, 6720, 4200);
    results_ = std::make_unique<ResultGrid>(
        MSFGrid, ResultColumns{{QStringLiteral("姓名"), 3200, '^', 0},
                               {.header = QStringLiteral("生日"), .widthTwips = 3200, .alignment = '^', .field = 1,
                                .format = CellFormat::Date}});
    setClientSizeTwips(6960, 5940);

    QWidget* order[] = {TxtQssj, TxtJzsj, OptHyqk, OptYwry, CmdSeek, CmdQcls, CmdExit, CmdaHelp};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    onClick(CmdSeek, [this] { CmdSeek_Click(); });
    onClick(CmdQcls, [this] { CmdQcls_Click(); });
    onClick(CmdaHelp, [this] { CmdaHelp_Click(); });
    onClick(CmdExit, [this] { CmdExit_Click(); });
    onClick(OptHyqk, [this] { OptHyqk_Click(); });
    onClick(OptYwry, [this] { OptYwry_Click(); });
}

FrmSrcx::~FrmSrcx() = default;

void FrmSrcx::Form_Load()
{
    PlaceForm(this, Placement(PlaceRef::MainWindow, PlaceSize::Outer, 3));
    results_->setUp(1);
    Qpcls();
    try {
        dao::Database db = OpenDb();
        makeScratch(db);
    } catch (const RuntimeError& e) {
        // Any other failure the search meets again and tells; a full drive is told at once.
        if (e.number() == dao::err::DiskFull)
            ShowDbError(e, DbErrorBox::A);
    }
}

void FrmSrcx::Form_QueryUnload(bool& cancel, UnloadMode mode)
{
    // Leaving goes on past every failure without a word: the table may be gone already.
    try {
        dao::Database db = OpenDb();
        db.execute(DropScratch);
    } catch (const RuntimeError&) {
    }
    // The base unload runs whether or not the drop succeeded.
    QueryForm::Form_QueryUnload(cancel, mode);
}

void FrmSrcx::Qpcls()
{
    // The default window runs from the first day of the current month to ten days after today.
    const QDate today = Today();
    TxtQssj->SetValue(QDate(today.year(), today.month(), 1));
    TxtJzsj->SetValue(today.addDays(10));
    results_->clear();
    SetPointer(Pointer::Arrow);
}

FrmSrcx::PeopleQuery FrmSrcx::peopleQuery(bool staff, const QDate& from, const QDate& to)
{
    // Staff are read from xs00 (xsmc, xsbd) and members from kh00 (khmc, khbd), both filtered by
    // ActiveStatusTerm.
    const QString name = staff ? QStringLiteral("xsmc") : QStringLiteral("khmc");
    const QString birthday = staff ? QStringLiteral("xsbd") : QStringLiteral("khbd");
    QString statement = QStringLiteral("select %1, %2 from %3 where %4")
                            .arg(name, birthday, staff ? QStringLiteral("xs00") : QStringLiteral("kh00"), ActiveStatusTerm);
    // A window of a whole year holds every month and day.
    if (to >= DateAddYears(from, 1).addDays(-1))
        return {statement, {}};
    // Both ends are compared as zero-padded "mm-dd" text, so text order is calendar order within a
    // year.
    const QString start = Format(from, u"mm-dd");
    const QString end = Format(to, u"mm-dd");
    const QString monthDay = QStringLiteral("format(%1, 'mm-dd')").arg(birthday);
    // For example, "03-01" to "03-15" keeps birthdays between them, while "12-20" to "01-05" has
    // start > end and keeps birthdays >= "12-20" or <= "01-05".
    if (start <= end)
        statement += QStringLiteral(" and %1 between ? and ?").arg(monthDay);
    else  // over the turn of the year
        statement += QStringLiteral(" and (%1 >= ? or %1 <= ?)").arg(monthDay);
    return {statement, {start, end}};
}

void FrmSrcx::CmdSeek_Click()
{
    // An end before the start is refused; equal days are allowed.
    if (TxtJzsj->Value() < TxtQssj->Value()) {
        MsgBox(QStringLiteral("查询起始时间不能大于查询截止时间"), mb::Information, QString());
        SetFocus(TxtQssj);
        return;
    }
    const PeopleQuery people = peopleQuery(OptYwry->isChecked(), TxtQssj->Value(), TxtJzsj->Value());
    // A search over a large file takes seconds: the window repaints meanwhile and takes no input.
    LongWork work(frameWidget());
    try {
        bool none = false;
        {
            dao::Database db = OpenCleared();
            // During the copy, each pump gives the LongWork a turn through heldTurn.
            FileWork events(db, [&work] { work.heldTurn(); });
            // The loading may not have made it (a full drive then).
            makeScratch(db);
            // Rows left from the previous search are removed before the new copy.
            db.execute(EmptyScratch, {}, dao::ExecOption::FailOnError);
            results_->clear();
            dao::Recordset found = StoreAndOpen(db, QStringLiteral("001"), people.statement, people.values);
            // Decided before the rows are consumed; an empty result skips the copy and shows its
            // message after the work ends.
            none = found.recordCount() == 0;
            if (!none) {
                // One commit for the list: a commit a row waits for the disk at every row.
                dao::Transaction rows(db);
                for (; !found.eof(); found.moveNext()) {
                    // Copies the name and birthday in the select order of peopleQuery's statement.
                    db.execute(Insert, {found.value(0), found.value(1)}, dao::ExecOption::FailOnError);
                    events.pump();
                }
                // The copy is committed before "002" reads srqk back.
                events.commit(rows);
                found.close();
                dao::Recordset sorted = StoreAndOpen(db, QStringLiteral("002"), ByName);
                // All rows are taken before the file closes, so the grid is filled from memory.
                QueryResult listed = QueryResult::take(sorted);
                db.close();
                if (!listed.isEmpty())
                    results_->fill(std::move(listed));
            }
        }
        // The work ends before any message so that the message box can take input; the catch does
        // the same before the error box.
        work.end();
        if (none) {
            MsgBox(QStringLiteral("没有符合查询条件的内容"), mb::Information, QString());
            SetFocus(TxtQssj);
        }
    } catch (const RuntimeError& e) {
        work.end();
        ShowDbError(e, DbErrorBox::A);
    }
}

void FrmSrcx::CmdQcls_Click()
{
    Qpcls();
    SetFocus(TxtQssj);
}

void FrmSrcx::CmdaHelp_Click() { showHelp(QStringLiteral("Srcx")); }

void FrmSrcx::CmdExit_Click() { exitToMenus(); }

// Switching between members and staff empties the list, so the grid never shows one kind under the
// other's choice.
void FrmSrcx::OptHyqk_Click() { results_->clear(); }

void FrmSrcx::OptYwry_Click() { results_->clear(); }

}  // namespace ms
