#include "store/Schema.h"

#include "core/Events.h"
#include "core/FileSync.h"
#include "store/DbAccess.h"
#include "store/DbKey.h"
#include "store/FundsLedger.h"
#include "store/UserLogin.h"
#include "store/dao/DaoError.h"
#include "store/dao/Database.h"
#include "store/dao/SqlParser.h"
#include "store/dao/Transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace ms {

using dao::FieldDef;
using dao::FieldType;
using dao::IndexDef;
using dao::TableDef;

namespace {

// Every build writes a value into every field of a row it adds (empty optional texts as blanks)
// and never sets one Null; every date it writes is a day (a date box's or today's, an imported
// yyyy-m-d), at midnight.
FieldDef field(const char* name, FieldType type, int size = 0)
{
    return {QString::fromLatin1(name), type, size, {.null = false, .timeOfDay = false, .only = {}}};
}
FieldDef text(const char* name, int size) { return field(name, FieldType::Text, size); }
FieldDef memo(const char* name) { return field(name, FieldType::Memo); }
FieldDef money(const char* name) { return field(name, FieldType::Currency); }
FieldDef date(const char* name) { return field(name, FieldType::Date); }
FieldDef binary(const char* name) { return field(name, FieldType::Binary); }
FieldDef integer(const char* name) { return field(name, FieldType::Integer); }

// A field that may be Null: one that no window, import or posting writes (Null in every row a build
// added), or one whose readers pass a Null over, as the goods search does an item's category,
// origin or use (its list of categories stays empty where the first is Null), and the shop's
// details their name (the details window then shows empty boxes, and its save fills the row) and
// tax number (the splash then shows no shop line). Not a goods item's name: every list of
// movements, sales or orders compares it with Like, which is Null for such an item, so its rows
// would drop out of the lists and their totals.
FieldDef mayBeNull(FieldDef f)
{
    f.written.null = true;
    return f;
}

// A movement's or an order line's date, which their lists show with the time of day where one is
// stored.
FieldDef withTimeOfDay(FieldDef f)
{
    f.written.timeOfDay = true;
    return f;
}

// A code, a user's name or password: every window and the import trim it before they store it, and
// the windows look it up trimmed, so that "M0001 " beside "M0001" would have the member window write
// over the other member, and the login never finds the user " admin" nor matches the password " abcd".
FieldDef trimmed(FieldDef f)
{
    f.written.blankAtAnEnd = false;
    return f;
}

// A field of a few fixed kinds or levels that no reader has a rule for beyond them, each written
// by its window, import or posting exactly as listed: texts for a Text field, numbers for an
// Integer one. A kind, state or status the readers compare trimmed, or read as one of the others
// where it is none of them, takes any text: a file holding another is the shop's own data.
FieldDef oneOf(FieldDef f, QVariantList values)
{
    f.written.only = std::move(values);
    return f;
}

// A picture the windows read whole to show it, no larger than the picture window stores.
FieldDef picture(FieldDef f)
{
    f.written.mostBytes = LargestPictureBytes;
    return f;
}

// A table the program keeps one row in: its readers take the first row (a table recordset without
// an index reads the rows by their numbers) and have no rule for another, and its window adds a row
// only to an empty table. The shop's details: the splash ends the program where a first row with a
// tax number has rows after it, and the details window gives the first row one. The picture: the
// picture window and the main window's background show the first row.
TableDef oneRow(TableDef t)
{
    t.written << dao::TableRule{QStringLiteral("rowid = (SELECT min(rowid) FROM \"%1\")").arg(t.name),
                                dao::Flaw::PastTheOneRow};
    return t;
}

// The users as the login takes them (store/UserLogin.h), as the users window writes them: a name and
// a password without a blank at either end (the field's own rule), a password long enough, and an
// administrator among them where there are any, which the window insists on as it closes.
TableDef usersTheLoginLetsIn(TableDef t)
{
    t.written << UserLogin::Rules();
    return t;
}

// The funds ledger's rule (store/FundsLedger.h), which the funds window and the sale keep.
TableDef fundsLedger(TableDef t)
{
    t.written << FundsLedger::Rule();
    return t;
}

IndexDef index(const char* name, QStringList fields, bool unique, bool clustered)
{
    return {QString::fromLatin1(name), std::move(fields), true, unique, clustered};
}

QList<TableDef> makeSchema()
{
    QList<TableDef> t;
    t << TableDef{QStringLiteral("kh00"),
                  {trimmed(text("khbm", 20)), text("khmc", 10), text("khjc", 10), text("khxb", 2), date("khbd"),
                   text("khsf", 20), text("khdw", 150), text("khdz", 150), text("khdh", 50),
                   text("khma", 200), date("khrh"), text("khyz", 10), memo("khbc"),
                   // "1" active, any other status cancelled.
                   text("khzt", 2)},
                  {index("khbmi", {QStringLiteral("khbm")}, true, true)}};
    t << TableDef{QStringLiteral("xs00"),
                  {trimmed(text("xsbm", 20)), text("xsmc", 10), text("xsjc", 10), text("xsxb", 2), date("xsbd"),
                   text("xssf", 20), text("xsdz", 100), text("xsdh", 50), text("xsma", 200),
                   date("xsrh"), memo("khbc"), text("khzt", 2)},
                  {index("xsbmi", {QStringLiteral("xsbm")}, true, true)}};
    t << TableDef{QStringLiteral("hw00"),
                  {trimmed(text("hwbm", 100)), text("hwmc", 100), mayBeNull(text("hwlb", 100)), text("hwgg", 100),
                   mayBeNull(text("hwcd", 150)), text("hwdw", 100), money("dwdj"), money("hwds"),
                   mayBeNull(text("hwyt", 240))},
                  {index("hwbmi", {QStringLiteral("hwbm")}, true, true)}};
    t << TableDef{QStringLiteral("hw01"),
                  {withTimeOfDay(date("hwsj")), text("hwbm", 20), text("khbm", 20), text("hwdd", 20), text("xsbm", 20),
                   text("rkjy", 50), money("rksl"), money("rkje"), money("cksl"), money("ckje"),
                   money("xsje"),
                   // A stock-in "2", a non-sales stock-out "3", a sale "4", compared trimmed.
                   text("kcbz", 3)},
                  {index("hwbmi", {QStringLiteral("hwsj"), QStringLiteral("hwbm"), QStringLiteral("khbm"),
                                   QStringLiteral("hwdd")},
                         false, true)}};
    t << TableDef{QStringLiteral("hw02"),
                  {text("hwbm", 20), money("rksl"), money("rkje"), money("cksl"), money("ccjy")},
                  {index("hwbmi", {QStringLiteral("hwbm")}, true, true)}};
    t << TableDef{QStringLiteral("hw03"),
                  {text("hwbm", 20), mayBeNull(binary("hwpi"))},
                  {index("hwbmi", {QStringLiteral("hwbm")}, true, true)}};
    t << TableDef{QStringLiteral("kh02"),
                  {text("khbm", 20), money("dslj"), mayBeNull(binary("khpi"))},
                  {index("khbmi", {QStringLiteral("khbm")}, true, true)}};
    t << TableDef{QStringLiteral("hw04"),
                  {trimmed(text("ddhm", 20)), text("khmc", 100), trimmed(text("hwbm", 20)), withTimeOfDay(date("fssj")), date("jhsj"),
                   text("xsbm", 20), money("spsl"), money("jhsl"),
                   // A purchase-order "A" or a pre-sale line "B", compared trimmed; not started,
                   // partly delivered or completed ("A", "B", "C"), any other state shown as stored.
                   text("hwbz", 2), text("czbz", 2), memo("bcsm")},
                  {index("ddbmi", {QStringLiteral("ddhm"), QStringLiteral("hwbm")}, true, true)}};
    t << fundsLedger({QStringLiteral("kh03"),
                      {text("khbm", 20), date("zjsj"),
                       // A deposit or a refund (the funds window's list, which takes no typing), a sale.
                       oneOf(text("zjlx", 50), {QStringLiteral("存款"), QStringLiteral("退款"), QStringLiteral("消费")}),
                       money("zjjf"), money("zjdf")},
                      {index("khbmi", {QStringLiteral("khbm"), QStringLiteral("zjlx")}, false, true)}});
    t << TableDef{QStringLiteral("kh04"),
                  {text("khbm", 20), date("lxsj"), text("lxnr", 240),
                   // Not yet contacted "1", any other state contacted (store/ContactState.h).
                   text("lxjg", 20), text("lxqk", 240), date("dlsj")},
                  {index("khbmi", {QStringLiteral("khbm"), QStringLiteral("lxsj")}, true, true)}};
    t << oneRow({QStringLiteral("uselz"),
                 {mayBeNull(text("kv000", 50)), mayBeNull(text("kv001", 20)), text("kv002", 50), text("kv003", 50),
                  text("kv004", 50), text("kv005", 100)},
                 {}});
    t << oneRow({QStringLiteral("usezl"),
                 {mayBeNull(text("kv000", 200)), mayBeNull(text("kv001", 200)), mayBeNull(text("kv002", 200)),
                  picture(binary("kv003")), mayBeNull(integer("kv004"))},
                 {}});
    t << usersTheLoginLetsIn({QStringLiteral("usepa"),
                              // An administrator or a counter clerk: the password window's choice.
                              {trimmed(text("passuser", 20)), trimmed(text("passwods", 30)),
                               oneOf(integer("passpids"), {1, 2})},
                              {index("useri", {QStringLiteral("passuser")}, true, true),
                               index("passi", {QStringLiteral("passwods")}, true, false)}});
    return t;
}

QList<UnlistedIndex> makeUnlistedIndexes()
{
    return {
        // One goods item's movements in the ledger's order. No amount in it: the carry-forward
        // writes the cost of every movement it costs, and an index holding it would be written
        // again for each of them.
        {QStringLiteral("hw01"), QStringLiteral("hwbmsj"),
         {QStringLiteral("hwbm"), QStringLiteral("hwsj"), QStringLiteral("rkjy")}, {}},
        // One member's purchases.
        {QStringLiteral("hw01"), QStringLiteral("khbmsj"), {QStringLiteral("khbm"), QStringLiteral("hwsj")}, {}},
        // The non-sales stock-outs, a few in a hundred movements, read from the index alone: the
        // date index would look up every movement of the period. The condition is the layer's
        // own form of "trim(kcbz)='3'": the engine uses the index only where a statement has
        // that condition in exactly this form.
        {QStringLiteral("hw01"), QStringLiteral("fxsj"),
         {QStringLiteral("hwsj"), QStringLiteral("hwbm"), QStringLiteral("rkjy"), QStringLiteral("cksl"),
          QStringLiteral("ckje"), QStringLiteral("kcbz")},
         QStringLiteral("(trim(\"kcbz\") COLLATE NOCASE) = ('3' COLLATE NOCASE)")},
        // The stock-ins (kind "2") in the date index's order: the stock-in window's month and the
        // stock-in query look those movements up alone instead of every movement of the period.
        // The date index's own columns, so that movements equal in them keep the order in which
        // they were entered; no cost that the carry-forward writes.
        {QStringLiteral("hw01"), QStringLiteral("rksj"),
         {QStringLiteral("hwsj"), QStringLiteral("hwbm"), QStringLiteral("khbm"), QStringLiteral("hwdd")},
         QStringLiteral("(trim(\"kcbz\") COLLATE NOCASE) = ('2' COLLATE NOCASE)")},
        // An order window's recent lines of its kind, in the order numbers' index order, read
        // from the index alone instead of looking up every order line. Only a statement that
        // compares both the kind as stored and the order date can read it: the lists of a
        // kind's order numbers keep reading the table in the order the lines were entered, and
        // the order-line query (the kind trimmed) reads the table as before.
        {QStringLiteral("hw04"), QStringLiteral("ddsj"),
         {QStringLiteral("ddhm"), QStringLiteral("hwbm"), QStringLiteral("hwbz"), QStringLiteral("fssj"),
          QStringLiteral("khmc"), QStringLiteral("spsl")},
         QStringLiteral("\"hwbz\" IS NOT NULL AND \"fssj\" IS NOT NULL")},
    };
}

// The run-time tables by their fixed statements.
struct RunTimeTable
{
    QString name, statement;
};

const QList<RunTimeTable>& runTimeTables()
{
    static const QList<RunTimeTable> tables = [] {
        QList<RunTimeTable> out;
        for (const char16_t* statement : {ReminderTableStatement, BirthdayTableStatement}) {
            const QString sql = QString::fromUtf16(statement);
            out << RunTimeTable{dao::sql::SqlParser::parse(sql).definition.name, sql};
        }
        return out;
    }();
    return tables;
}

// The run-time tables the file keeps in another statement than today's: an earlier build's, or
// that of a build which opened a file of another format and made them in its own. They hold only
// what the login, the reminder list and the birthday search make again before they read them, so
// they are made over empty: their rows need not pass today's checks.
QList<RunTimeTable> runTimeTablesToRemake(dao::Database& db)
{
    QList<RunTimeTable> out;
    const QStringList tables = db.tableNames();
    for (const RunTimeTable& t : runTimeTables())
        if (tables.contains(t.name, Qt::CaseInsensitive) && !db.isInCurrentForm(t.name))
            out << t;
    return out;
}

std::function<void(int)>& stepHook()
{
    static std::function<void(int)> hook;
    return hook;
}

std::function<void(int)>& progressHook()
{
    static std::function<void(int)> hook;
    return hook;
}

// What a step of the conversion costs, in rows' worth of copying: writing a row into the new
// table, dropping the old one (its pages freed) and building an index over a table, as they
// measured at a million movements.
constexpr double CopyCost = 1.0;
constexpr double DropCost = 0.4;
constexpr double IndexCost = 0.4;

// How far the conversion is. Steps whose rows are counted as they go (the copies) move the bar
// exactly; within others (a drop, an index) it moves with the time the step should take at the
// speed seen so far, never past the step's end.
class ConversionProgress
{
public:
    explicit ConversionProgress(double total) : total_(std::max(total, 1.0)) { clock_.start(); }

    void begin(double cost)
    {
        done_ += step_;
        step_ = cost;
        within_ = 0;
        stepClock_.start();
        report();
    }
    // An exact part of the step (0..1).
    void part(double fraction)
    {
        within_ = std::clamp(fraction, 0.0, 1.0) * step_;
        report();
    }
    // From the engine's progress handler: the step's expected share of time.
    void tick()
    {
        if (clock_.elapsed() - last_ < 50)
            return;
        const double seconds = double(clock_.elapsed()) / 1000.0;
        const double speed = done_ > 0 && seconds > 0.05 ? done_ / seconds : 250000.0;
        within_ = std::max(within_, std::min(0.95 * step_, double(stepClock_.elapsed()) / 1000.0 * speed));
        report();
    }

private:
    void report()
    {
        const int permille = std::clamp(int((done_ + within_) * 1000.0 / total_), 0, 999);
        if (permille == shown_ && clock_.elapsed() - last_ < 50)
            return;
        shown_ = permille;
        last_ = clock_.elapsed();
        if (progressHook())
            progressHook()(permille);
    }

    double total_;
    double done_ = 0, step_ = 0, within_ = 0;
    int shown_ = -1;
    qint64 last_ = -1000;
    QElapsedTimer clock_, stepClock_;
};

// The unlisted indexes the conversion makes: those missing or made otherwise, and every one of a
// table the format change makes again.
QList<UnlistedIndex> indexesToMake(dao::Database& db, bool formatChange)
{
    QList<UnlistedIndex> out;
    const QStringList tables = db.tableNames();
    for (const UnlistedIndex& ix : SchemaUnlistedIndexes())
        if (tables.contains(ix.table) && (formatChange || !db.hasUnlistedIndex(ix.table, ix.name, ix.fields, ix.rows)))
            out << ix;
    return out;
}

// The cost of the conversion in rows' worth of copying, and the rows it copies and indexes.
struct Plan
{
    double cost = 0;
    long long rows = 0;
    QHash<QString, long long> tableRows;
};

Plan planOf(dao::Database& db)
{
    Plan p;
    const bool formatChange = !db.isCurrentFormat();
    for (const QString& t : db.tableNames())
        p.tableRows.insert(t, db.lastRowNumber(t));
    // Dropped with their rows and made again empty.
    for (const RunTimeTable& t : runTimeTablesToRemake(db)) {
        const QString name = db.tableDef(t.name).name;
        p.cost += double(p.tableRows.value(name)) * DropCost;
        p.rows += p.tableRows.value(name);
        p.tableRows.insert(name, 0);
    }
    if (formatChange) {
        for (const QString& t : db.tableNames()) {
            const long long rows = p.tableRows.value(t);
            const qsizetype indexes = db.tableDef(t).indexes.size();
            p.cost += double(rows) * (CopyCost + DropCost + IndexCost * double(indexes));
            p.rows += rows * (1 + indexes);
        }
    }
    for (const UnlistedIndex& ix : indexesToMake(db, formatChange)) {
        const long long rows = p.tableRows.value(ix.table);
        p.cost += double(rows) * IndexCost;
        p.rows += rows;
    }
    return p;
}

void removeFile(const QString& path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

}  // namespace

const QList<TableDef>& SchemaTables()
{
    static const QList<TableDef> tables = makeSchema();
    return tables;
}

const QList<UnlistedIndex>& SchemaUnlistedIndexes()
{
    static const QList<UnlistedIndex> indexes = makeUnlistedIndexes();
    return indexes;
}

void EnsureUnlistedIndexes(dao::Database& db)
{
    const QStringList tables = db.tableNames();
    for (const UnlistedIndex& ix : SchemaUnlistedIndexes())
        if (tables.contains(ix.table))
            db.ensureUnlistedIndex(ix.table, ix.name, ix.fields, ix.rows);
}

bool IsUpToDate(dao::Database& db)
{
    const QStringList tables = db.tableNames();
    return db.isCurrentFormat() && runTimeTablesToRemake(db).isEmpty()
        && std::none_of(SchemaUnlistedIndexes().begin(), SchemaUnlistedIndexes().end(), [&](const UnlistedIndex& ix) {
               return tables.contains(ix.table) && !db.hasUnlistedIndex(ix.table, ix.name, ix.fields, ix.rows);
           });
}

bool HasListedIndexes(dao::Database& db)
{
    const QStringList tables = db.tableNames();
    for (const TableDef& t : SchemaTables()) {
        if (!tables.contains(t.name, Qt::CaseInsensitive))
            continue;
        if (db.tableDef(t.name).indexes.size() != t.indexes.size())
            return false;
        for (const dao::IndexDef& ix : t.indexes)
            if (!db.hasListedIndex(t.name, ix))
                return false;
    }
    return true;
}

dao::Verdict HasOwnSchema(dao::Database& db)
{
    static const dao::OwnSchema own = [] {
        dao::OwnSchema o{SchemaTables(), SchemaUnlistedIndexes(), {}};
        for (const RunTimeTable& t : runTimeTables())
            o.runTimeTables << t.statement;
        return o;
    }();
    return db.hasOwnSchema(own);
}

dao::Verdict HasOwnRows(dao::Database& db)
{
    QList<TableDef> tables = SchemaTables();
    const QStringList present = db.tableNames();
    for (const RunTimeTable& t : runTimeTables())
        if (present.contains(t.name, Qt::CaseInsensitive))
            tables << dao::sql::SqlParser::parse(t.statement).definition;
    return db.hasOwnRows(tables);
}

UpgradeWork PendingUpgrade()
{
    try {
        dao::Database db = OpenDb();
        if (IsUpToDate(db))
            return {};
        return {true, planOf(db).rows};
    } catch (const RuntimeError&) {
        return {};
    }
}

void SetUpgradeProgress(std::function<void(int permille)> report) { progressHook() = std::move(report); }

bool UpgradeDb(dao::Database& db)
{
    if (db.isLaterFormat())
        throw RuntimeError(dao::err::NotADatabase,
                           QStringLiteral("数据库文件是本系统较新的版本建立的，这个版本的程序不能使用它，文件没有改动。"
                                          "请使用较新版本的程序。"));
    if (IsUpToDate(db))
        return false;
    try {
        // The conversion makes each listed index again from the file's own list.
        if (!HasListedIndexes(db))
            throw RuntimeError(dao::err::NotADatabase, QStringLiteral("文件缺少本系统的索引，或索引与本系统的不同"));
        const Plan plan = planOf(db);
        ConversionProgress progress(plan.cost);
        progress.begin(0);
        struct Ticks
        {
            dao::Database& db;
            ~Ticks()
            {
                if (db.isOpen())
                    db.setProgressHandler({});
            }
        } ticks{db};
        db.setProgressHandler([&progress] { progress.tick(); });
        dao::Transaction t(db);
        const bool formatChange = !db.isCurrentFormat();
        for (const RunTimeTable& remade : runTimeTablesToRemake(db)) {
            progress.begin(double(db.lastRowNumber(remade.name)) * DropCost);
            db.dropTable(remade.name);
            db.execute(remade.statement);
        }
        db.upgradeFormat([&](const dao::UpgradeStep& step) {
            const double rows = double(step.rows);
            switch (step.kind) {
            case dao::UpgradeStep::Kind::Copy:
                if (step.done == 0)
                    progress.begin(rows * CopyCost);
                else
                    progress.part(rows > 0 ? double(step.done) / rows : 1.0);
                break;
            case dao::UpgradeStep::Kind::Replace:
                if (step.done == 0)
                    progress.begin(rows * DropCost);
                else
                    progress.tick();
                break;
            case dao::UpgradeStep::Kind::Index: progress.begin(rows * IndexCost); break;
            }
        });
        for (const UnlistedIndex& ix : indexesToMake(db, formatChange)) {
            progress.begin(double(plan.tableRows.value(ix.table)) * IndexCost);
            db.ensureUnlistedIndex(ix.table, ix.name, ix.fields, ix.rows);
        }
        progress.begin(0);
        t.commit();
        if (progressHook())
            progressHook()(1000);
    } catch (const RuntimeError& e) {
        throw RuntimeError(e.number(), QStringLiteral("数据库文件是本系统以前的版本建立的，不能转换为现在的格式，文件没有改动（%1）")
                                           .arg(e.description()));
    }
    return true;
}

void UpgradeDb()
{
    dao::Database db;
    try {
        db = OpenDb();
    } catch (const RuntimeError&) {
        return;
    }
    UpgradeDb(db);
}

void SetCreateDbStepHook(std::function<void(int)> hook) { stepHook() = std::move(hook); }

void CreateDb()
{
    DoEvents();
    const QString path = DbFilePath();
    const QString key = EnsureDatabaseKey();
    const QString temporary =
        QStringLiteral("%1.%2.creating").arg(path).arg(QCoreApplication::applicationPid());
    // What a creation that was killed midway left behind is never a database to use.
    const QFileInfo target(path);
    for (const QString& stale : QDir(target.absolutePath())
                                    .entryList({target.fileName() + QStringLiteral(".*.creating*")}, QDir::Files))
        QFile::remove(target.absolutePath() + u'/' + stale);
    removeFile(temporary);
    try {
        dao::Database db = dao::Database::create(temporary, key);
        DoEvents();
        int made = 0;
        db.beginTrans();
        for (const TableDef& t : SchemaTables()) {
            db.createTable(t);
            ++made;
            if (made == 1)
                DoEvents();
            if (stepHook())
                stepHook()(made);
        }
        EnsureUnlistedIndexes(db);
        db.commitTrans();
        DoEvents();
        db.close();
        DoEvents();
        if (QFileInfo::exists(path))
            dao::Raise(dao::err::DatabaseExists, path);
        if (!QFile::rename(temporary, path))
            dao::Raise(dao::err::CannotOpen, path);
        // The new name must reach the disk with the file.
        SyncFolder(QFileInfo(path).absolutePath());
    } catch (...) {
        removeFile(temporary);
        throw;
    }
}

}  // namespace ms
