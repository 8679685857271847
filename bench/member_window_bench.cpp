// The member window (会员资料登录) at a big shop's scale, in one run over two files made for it:
// 400 000 members and 1 000, named as a shop names them (ShopNames: distinct, of every length up
// to 10, Chinese, Latin, mixed, digits, notes). The opening, from the menu item to the painted
// window, against its list statement alone through the layer (open, the names read and held,
// close; the rows let go after the timing, as the window lets its rows go after it is painted);
// the window's names in a list box of its list's size alone; a save of a new member and a change
// of a member's name, each from the click (its question answered 是) to the window usable again.
// By turns, medians.
// Targets: the opening within 1.3 × its statement; a save and a change each within 0.2 s and
// within 3 × the same at 1 000 members.
//
// Against the code before (every save reading every name again into an item per name), one run
// after the other on the same machine, medians in ms at 400 000 and 1 000 members, two- and
// three-character names:
//   before: opening 896 against a statement of 859 (ratio 1.04); save 1350 and 9.6 (ratio 141),
//           change 1322 and 9.3 (ratio 143)
//   after:  opening 900 against 887 (ratio 1.02); save 21 and 8.8 (ratio 2.4), change 19 and 8.1
//           (ratio 2.3)
// Against the list box before (a row laid out by Qt wherever a glyph as wide as the font's widest
// for each character could reach the list's edge), one run after the other, 400 000 members,
// opening / statement (ms), and the names in a list box alone:
//   names as a shop writes them:  before 1695 / 1249 (1.36), 583 ms; after 1089 / 1078 (1.01), 119 ms
//   "会员1" to "会员400000":       before 2117 / 1010 (2.10), 1323 ms; after 706 / 818 (0.86), 64 ms
//   two and three characters:     before 627 / 813 (0.77), 44 ms; after 634 / 849 (0.75), 40 ms
//   under Xvfb, shop names:       before 1528 / 1115 (1.37), 557 ms; after 1143 / 1121 (1.02), 126 ms;
//                                 at a scale of 1.25 before 1.39, after 1.00
// Against rows one font height apart at a scale of 1.25 (now a line pitch), offscreen, shop names,
// two runs each on a loaded machine: before 0.85 and 0.99, names alone 294 and 183 ms; after 0.72
// and 0.96, names alone 306 and 202 ms.
//
// Usage: member_window_bench [--members N] [--small N] [--runs N] [--names shop|numbered|short]
//        member_window_bench --make DIR [--members N] [--names ...]
//            only writes the file into DIR/c/kvdata/tolv6.mdb (see bench::startFileIn), with the
//            administrator "admin", password "admin123", to look at the window over it

#include "MemberFile.h"
#include "WindowBench.h"

#include "members/FrmHyzl.h"
#include "store/PersonStatus.h"
#include "store/dao/Transaction.h"
#include "widgets/ComboBox.h"
#include "widgets/DatePicker.h"
#include "widgets/Focus.h"
#include "widgets/MemoBox.h"
#include "widgets/TextBox.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include "widgets/ListBox.h"
#include <QPushButton>

#include <memory>

using namespace ms;

namespace {

const QString ListStatement =
    QStringLiteral("select khmc from kh00 where ") + ActiveStatusTerm + QStringLiteral(" order by khmc");

struct Sizes
{
    long long members = 0;
    double open = 0, statement = 0, list = 0, save = 0, change = 0, slowestSave = 0, slowestChange = 0;
    long long listed = 0;
};

void useFile(const bench::BenchFile& file)
{
    qputenv("MEMBERSTORE_DRIVE_C", QFile::encodeName(file.dir.path() + QStringLiteral("/c")));
}

// How the members are named: as a shop names them (ShopNames); by the older two- and
// three-character names, many shared; "会员1" to "会员N".
enum class Names { Shop, Short, Numbered };

const char* describe(Names names)
{
    switch (names) {
    case Names::Shop: return "names as a shop writes them";
    case Names::Short: return "two- and three-character names";
    default: return "会员1 to 会员N";
    }
}

void makeMembers(long long n, Names kind)
{
    const std::vector<QString> names = kind == Names::Shop ? bench::ShopNames(n) : std::vector<QString>();
    dao::Database db = OpenDb();
    dao::Transaction t(db);
    bench::insertMembers(
        db, n, [](long long i) { return QDate(1950 + int(i % 55), 1 + int(i % 12), 1 + int(i % 28)); },
        [&](long long i) {
            switch (kind) {
            case Names::Shop: return names[std::size_t(i)];
            case Names::Short: return bench::memberName(i);
            default: return QStringLiteral("会员%1").arg(i + 1);
            }
        });
    t.commit();
}

[[gnu::noinline]] FrmHyzl* openAndPaint(QAction* item)
{
    item->trigger();
    QApplication::processEvents();
    auto* f = Form::instance<FrmHyzl>();
    if (f) {
        f->frameWidget()->repaint();
        QApplication::processEvents();
    }
    return f;
}

// The rows are held in `rows` and let go after the timing, as the window lets its rows go after
// it is painted.
[[gnu::noinline]] long long statementAlone(dao::Recordset& rows)
{
    dao::Database db = OpenDb();
    rows = db.openRecordset(ListStatement, {}, {QStringLiteral("khmc")});
    db.close();
    return rows.recordCount();
}

// The window's names shown by a list box of the window's list's size alone, from the rows given
// to the painted list.
[[gnu::noinline]] double listAlone(const QStringList& names, const QSize& size)
{
    QWidget window;
    auto* list = new ListBox(&window);
    list->setFixedSize(size);
    window.show();
    QApplication::processEvents();
    const double ms = bench::timeMs([&] {
        list->setRows(int(names.size()), [&](int row) { return names[row]; });
        window.repaint();
        QApplication::processEvents();
    });
    return ms;
}

// A new member as the user types it.
void typeMember(FrmHyzl* f, const QString& code, const QString& name)
{
    SetText(f->CboHybm, code);
    SetText(f->TxtKhmc, name);
    SetText(f->TxtHyjc, QStringLiteral("XM"));
    f->CboKhxb->SetListIndex(1);
    f->TxtHysr->SetValue(QDate(1985, 4, 5));
    f->TxtRhsj->SetValue(QDate(2024, 6, 1));
    SetText(f->TxtTele, QStringLiteral("01087654321"));
    SetText(f->TxtSfhm, QStringLiteral("110101198504050011"));
    SetText(f->TxtMail, QString());
    SetText(f->TxtYzbm, QStringLiteral("100010"));
    SetText(f->TxtWork, QString());
    SetText(f->TxtKhdz, QStringLiteral("北京市东城区"));
    SetText(f->TxtBcsm, QString());
}

[[gnu::noinline]] void clickAndSettle(QPushButton* button)
{
    button->click();
    QApplication::processEvents();
}

Sizes measure(const bench::BenchFile& file, long long members, int runs, const MsgBoxHandler& answer)
{
    useFile(file);
    Sizes s;
    s.members = members;
    bench::MainWindow main;
    SetMsgBoxHandler(answer);
    bench::settle();
    QAction* item = main.window->menuControl(QStringLiteral("ZldlKh"));

    std::vector<double> opens, statements, lists;
    long long rows = 0;
    QStringList names;
    QSize listSize;
    for (int i = 0; i < runs; ++i) {
        FrmHyzl* f = nullptr;
        opens.push_back(bench::timeMs([&] { f = openAndPaint(item); }));
        if (!f) {
            std::fprintf(stderr, "the member window did not open\n");
            std::exit(1);
        }
        s.listed = f->LisHymc->ListCount();
        if (names.isEmpty()) {
            for (int r = 0; r < s.listed; ++r)
                names << f->LisHymc->List(r);
            listSize = f->LisHymc->size();
        }
        f->Unload();
        bench::settle();
        dao::Recordset held;
        statements.push_back(bench::timeMs([&] { rows = statementAlone(held); }));
        held = dao::Recordset();
        lists.push_back(listAlone(names, listSize));
        bench::settle();
    }
    if (rows != s.listed) {
        std::fprintf(stderr, "the window lists %lld names, its statement gives %lld\n", s.listed, rows);
        std::exit(1);
    }
    s.open = bench::median(opens);
    s.statement = bench::median(statements);
    s.list = bench::median(lists);

    FrmHyzl* f = openAndPaint(item);
    bench::settle();
    std::vector<double> saves, changes;
    for (int i = 0; i < runs; ++i) {
        // A new member of a name many share, then another member's name changed to a name of its own.
        typeMember(f, QStringLiteral("N%1").arg(i, 7, 10, QLatin1Char('0')), bench::memberName(i * 7 + 3));
        saves.push_back(bench::timeMs([&] { clickAndSettle(f->CmdSave); }));
        typeMember(f, bench::memberCode(members / 2 + i), QStringLiteral("欧阳%1").arg(QChar(u'甲' + i)));
        changes.push_back(bench::timeMs([&] { clickAndSettle(f->CmdEdit); }));
    }
    if (f->LisHymc->ListCount() != s.listed + runs) {
        std::fprintf(stderr, "after %d saves the window lists %d names\n", runs, f->LisHymc->ListCount());
        std::exit(1);
    }
    s.save = bench::median(saves);
    s.change = bench::median(changes);
    s.slowestSave = *std::max_element(saves.begin(), saves.end());
    s.slowestChange = *std::max_element(changes.begin(), changes.end());
    f->Unload();
    bench::settle();
    return s;
}

}  // namespace

int main(int argc, char** argv)
{
    HoldFreedMemory();
    QApplication app(bench::offscreen(argc), argv);
    InstallFontSubstitutes();
    InstallFrameStyle();
    const QStringList args = QApplication::arguments();
    auto argument = [&](const char* name, long long fallback) { return bench::numberArgument(args, name, fallback); };
    const long long big = argument("--members", 400000);
    const long long small = argument("--small", 1000);
    const int runs = int(argument("--runs", 5));
    const auto namesAt = args.indexOf(QStringLiteral("--names"));
    const QString namesArgument = namesAt < 0 ? QString() : args.value(namesAt + 1);
    const Names names = namesArgument == QStringLiteral("short")      ? Names::Short
                        : namesArgument == QStringLiteral("numbered") ? Names::Numbered
                                                                       : Names::Shop;
    const auto makeAt = args.indexOf(QStringLiteral("--make"));

    if (makeAt >= 0 && makeAt + 1 < args.size()) {
        if (!bench::startFileIn(args[makeAt + 1]))
            return 2;
        makeMembers(big, names);
        dao::Database db = OpenDb();
        bench::addLogin(db);
        db.close();
        std::printf("made %s: %lld members\n", qPrintable(DbFilePath()), big);
        return 0;
    }

    // Every question answered 是; any other box is a failure of the bench.
    int unexpected = 0;
    auto answer = [&](const MsgBoxCall& call) {
        if ((call.style & 0xF) == mb::YesNo)
            return mb::Yes;
        ++unexpected;
        std::fprintf(stderr, "box: %s\n", qPrintable(call.prompt));
        return mb::Ok;
    };

    QElapsedTimer made;
    made.start();
    auto smallFile = std::make_unique<bench::BenchFile>();
    makeMembers(small, names);
    auto bigFile = std::make_unique<bench::BenchFile>();
    makeMembers(big, names);
    std::printf("files of %lld and %lld members (%s) made in %.1f s\n", big, small,
                describe(names),
                double(made.elapsed()) / 1000);

    const Sizes b = measure(*bigFile, big, runs, answer);
    const Sizes m = measure(*smallFile, small, runs, answer);
    if (unexpected)
        return 1;

    std::printf("the member window, %d turns (median ms):\n", runs);
    std::printf("  %-34s %10lld %10lld\n", "members", b.members, m.members);
    std::printf("  %-34s %10lld %10lld\n", "names listed", b.listed, m.listed);
    std::printf("  %-34s %10.1f %10.1f\n", "opening (menu to painted window)", b.open, m.open);
    std::printf("  %-34s %10.1f %10.1f\n", "its list statement alone", b.statement, m.statement);
    std::printf("  %-34s %10.1f %10.1f\n", "its names in a list box alone", b.list, m.list);
    std::printf("  %-34s %10.1f %10.1f\n", "save of a new member", b.save, m.save);
    std::printf("  %-34s %10.1f %10.1f\n", "change of a member's name", b.change, m.change);
    std::printf("  %-34s %10.1f %10.1f\n", "  the slowest save", b.slowestSave, m.slowestSave);
    std::printf("  %-34s %10.1f %10.1f\n", "  the slowest change", b.slowestChange, m.slowestChange);
    std::printf("at %lld members:\n", big);
    std::printf("  opening / its statement   %6.2f   (goal <= 1.3)\n", b.open / b.statement);
    std::printf("  save / save at %lld     %6.2f   (goal <= 3; %.0f ms, goal <= 200)\n", small, b.save / m.save, b.save);
    std::printf("  change / change at %lld %6.2f   (goal <= 3; %.0f ms, goal <= 200)\n", small, b.change / m.change,
                b.change);
    return 0;
}
