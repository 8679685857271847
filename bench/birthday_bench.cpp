// The birthday window's search over a large member table, through the window's own handler
// (offscreen, from the click to the painted grid), against its select alone through the layer on
// the same file (open, the people found read and held, close), by turns, medians. 400 000 members
// of whom 28 575 have their birthday between 1 and 25 December; target: the search within 2 × the
// select. Also the longest stretch in which the window's events could not run during the search
// (a timer of 10 ms counts the turns; target: a few tenths of a second at most).
//
// Then the reminder rebuild the login runs (MakeSwtx) over a large contact log against its select
// alone, by turns, medians.
//
// Against the code before (each row found written by a statement and a commit of its own), one
// run after the other on the same machine, 400 000 members and 400 000 contacts:
//   before: search 124.2 s against a select of 0.64 s (ratio 193), no turn of the events in 124 s;
//           rebuild 49.5 s against 0.38 s (9 000 rows)
//   after:  search 0.61 s against 0.40 s (ratio 1.54), longest gap 0.11 s;
//           rebuild 0.57 s against 0.37 s (ratio 1.54)
//
// Usage: birthday_bench [--members N] [--contacts N] [--runs N]
//        birthday_bench --make DIR [--members N] [--contacts N]
//            only writes the file into DIR/c/kvdata/tolv6.mdb (key BenchKey0123456789ab, the
//            contacts dated around today, the administrator "admin" with the password "admin123"
//            and the shop's details), to look at the program over it:
//            MEMBERSTORE_DRIVE_C=DIR/c MEMBERSTORE_DB_KEY=BenchKey0123456789ab memberstore

#include "MemberFile.h"
#include "WindowBench.h"

#include "members/MakeSwtx.h"
#include "queries/members/FrmSrcx.h"
#include "store/dao/Transaction.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

using namespace ms;

namespace {

const QDate SearchFrom(2026, 12, 1);
const QDate SearchTo(2026, 12, 25);
constexpr int FoundAt400k = 28575;

// Member i's birthday: of N members, N × 28 575 / 400 000 between 1 and 25 December, the others
// spread over the other 340 days of the year, in an order unrelated to the codes.
QDate birthday(long long i, long long members)
{
    const long long k = (i * 7919) % members;  // 7919 is prime to the sizes used
    const long long december = members * FoundAt400k / 400000;
    const int year = 1950 + int(k % 55);
    if (k < december)
        return QDate(year, 12, 1 + int(k % 25));
    const int d = int((k - december) % 340);
    // The first 334 are 1 January to 30 November (of a year without 29 February), then 26 to 31 December.
    const QDate monthDay = d < 334 ? QDate(2001, 1, 1).addDays(d) : QDate(2001, 12, 26 + (d - 334));
    return QDate(year, monthDay.month(), monthDay.day());
}

void makeFile(long long members, long long contacts, const QDate& today)
{
    dao::Database db = OpenDb();
    dao::Transaction t(db);
    bench::insertMembers(db, members, [members](long long i) { return birthday(i, members); });
    // Contacts over the 400 days around today, members taken in turn, so that each (member, day) is new.
    for (long long c = 0; c < contacts; ++c)
        db.execute(QStringLiteral("insert into kh04 values (?, ?, ?, ?, ?, ?)"),
                   {bench::memberCode((c * 13) % members), today.addDays(int(c % 400) - 200),
                    QStringLiteral("回访第%1次，询问商品使用情况").arg(c),
                    c % 3 ? QStringLiteral("1") : QStringLiteral("2"), QStringLiteral("已约定"),
                    today.addDays(int(c % 400) - 210)});
    t.commit();
}

double msOf(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// The window's search from the click on 查询(F) to the painted grid; the longest stretch between
// two turns of a 10 ms timer meanwhile.
struct SearchRun
{
    double ms = 0;
    double longestGapMs = 0;
    int found = 0;
};

[[gnu::noinline]] SearchRun searchThroughWindow(FrmSrcx* f)
{
    SearchRun run;
    QElapsedTimer gap;
    QTimer ticks;
    ticks.setInterval(10);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        run.longestGapMs = std::max(run.longestGapMs, msOf(gap));
        gap.restart();
    });
    f->TxtQssj->SetValue(SearchFrom);
    f->TxtJzsj->SetValue(SearchTo);
    QElapsedTimer t;
    t.start();
    ticks.start();
    gap.start();
    f->CmdSeek->click();
    run.longestGapMs = std::max(run.longestGapMs, msOf(gap));
    ticks.stop();
    f->frameWidget()->repaint();
    QApplication::processEvents();
    run.ms = msOf(t);
    run.found = f->MSFGrid->rows() - 1;
    return run;
}

[[gnu::noinline]] long long selectAlone(const FrmSrcx::PeopleQuery& people)
{
    dao::Database db = OpenDb();
    dao::Recordset rs = db.openRecordset(people.statement, people.values);
    const long long n = rs.recordCount();
    rs.close();
    db.close();
    return n;
}

const QString RemindersStatement = QStringLiteral(
    "select kh04.khbm, kh00.khmc, kh04.lxsj, kh04.lxnr, kh04.lxjg from kh04 inner join kh00 on kh04.khbm = kh00.khbm "
    "where kh04.lxsj between ? and ? order by kh04.lxjg, kh04.lxsj, kh04.khbm");

[[gnu::noinline]] long long remindersSelectAlone()
{
    dao::Database db = OpenDb();
    dao::Recordset rs = db.openRecordset(RemindersStatement, {Today(), Today().addDays(8)});
    const long long n = rs.recordCount();
    rs.close();
    db.close();
    return n;
}

[[gnu::noinline]] long long rebuildReminders()
{
    Moduqarnix::MakeSwtx();
    dao::Database db = OpenDb();
    const long long n = db.openRecordset(QStringLiteral("select * from 事务提醒")).recordCount();
    db.close();
    return n;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(bench::offscreen(argc), argv);
    const QStringList args = QApplication::arguments();
    auto argument = [&](const char* name, long long fallback) { return bench::numberArgument(args, name, fallback); };
    const long long members = argument("--members", 400000);
    const long long contacts = argument("--contacts", 400000);
    const int runs = int(argument("--runs", 5));
    const auto makeAt = args.indexOf(QStringLiteral("--make"));

    if (makeAt >= 0 && makeAt + 1 < args.size()) {
        if (!bench::startFileIn(args[makeAt + 1]))
            return 2;
        makeFile(members, contacts, QDate::currentDate());
        dao::Database db = OpenDb();
        bench::addLogin(db);
        db.close();
        std::printf("made %s: %lld members, %lld contacts\n", qPrintable(DbFilePath()), members, contacts);
        return 0;
    }

    bench::BenchFile file;
    QElapsedTimer made;
    made.start();
    makeFile(members, contacts, bench::benchNow().date());
    std::printf("file of %lld members and %lld contacts made in %.1f s\n", members, contacts,
                double(made.elapsed()) / 1000);

    bench::MainWindow main;
    main.window->menuControl(QStringLiteral("ZlfdSr"))->trigger();
    bench::settle();
    auto* f = Form::instance<FrmSrcx>();
    if (!f) {
        std::fprintf(stderr, "the birthday window did not open\n");
        return 1;
    }

    const FrmSrcx::PeopleQuery people = FrmSrcx::peopleQuery(false, SearchFrom, SearchTo);
    std::vector<double> searches, selects, gaps;
    int found = 0;
    long long selected = 0;
    for (int i = 0; i < runs; ++i) {
        const SearchRun run = searchThroughWindow(f);
        searches.push_back(run.ms);
        gaps.push_back(run.longestGapMs);
        found = run.found;
        selects.push_back(bench::timeMs([&] { selected = selectAlone(people); }));
    }
    std::printf("birthday search %s to %s over %lld members, %d turns (median ms):\n",
                qPrintable(SearchFrom.toString(Qt::ISODate)), qPrintable(SearchTo.toString(Qt::ISODate)), members,
                runs);
    std::printf("  found %d (the select alone: %lld)\n", found, selected);
    std::printf("  the window's search  %8.1f\n", bench::median(searches));
    std::printf("  its select alone     %8.1f\n", bench::median(selects));
    std::printf("  ratio                %8.2f   (goal <= 2)\n", bench::median(searches) / bench::median(selects));
    std::printf("  longest gap in the window's events during the search: median %.0f ms, worst %.0f ms\n",
                bench::median(gaps), *std::max_element(gaps.begin(), gaps.end()));
    f->Unload();
    bench::settle();

    std::vector<double> rebuilds, reminderSelects;
    long long reminders = 0, reminderRows = 0;
    for (int i = 0; i < runs; ++i) {
        rebuilds.push_back(bench::timeMs([&] { reminderRows = rebuildReminders(); }));
        reminderSelects.push_back(bench::timeMs([&] { reminders = remindersSelectAlone(); }));
    }
    std::printf("the login's reminder rebuild over %lld contacts, %d turns (median ms):\n", contacts, runs);
    std::printf("  rows %lld (the select alone: %lld)\n", reminderRows, reminders);
    std::printf("  the rebuild          %8.1f\n", bench::median(rebuilds));
    std::printf("  its select alone     %8.1f\n", bench::median(reminderSelects));
    std::printf("  ratio                %8.2f\n", bench::median(rebuilds) / bench::median(reminderSelects));
    return 0;
}
