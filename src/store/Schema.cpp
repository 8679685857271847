#include "store/Schema.h"

#include "platform/Events.h"
#include "platform/FileSync.h"
#include "store/DbAccess.h"
#include "store/DbKey.h"
#include "store/dao/DaoError.h"
#include "store/dao/Database.h"
#include "store/dao/Transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace ms {

using dao::FieldDef;
using dao::FieldType;
using dao::IndexDef;
using dao::TableDef;

namespace {

FieldDef text(const char* name, int size) { return {QString::fromLatin1(name), FieldType::Text, size}; }
FieldDef memo(const char* name) { return {QString::fromLatin1(name), FieldType::Memo, 0}; }
FieldDef money(const char* name) { return {QString::fromLatin1(name), FieldType::Currency, 0}; }
FieldDef date(const char* name) { return {QString::fromLatin1(name), FieldType::Date, 0}; }
FieldDef binary(const char* name) { return {QString::fromLatin1(name), FieldType::Binary, 0}; }
FieldDef integer(const char* name) { return {QString::fromLatin1(name), FieldType::Integer, 0}; }

IndexDef index(const char* name, QStringList fields, bool unique, bool clustered)
{
    return {QString::fromLatin1(name), std::move(fields), true, unique, clustered};
}

QList<TableDef> makeSchema()
{
    QList<TableDef> t;
    t << TableDef{QStringLiteral("kh00"),
                  {text("khbm", 20), text("khmc", 10), text("khjc", 10), text("khxb", 2), date("khbd"),
                   text("khsf", 20), text("khdw", 150), text("khdz", 150), text("khdh", 50),
                   text("khma", 200), date("khrh"), text("khyz", 10), memo("khbc"), text("khzt", 2)},
                  {index("khbmi", {QStringLiteral("khbm")}, true, true)}};
    t << TableDef{QStringLiteral("xs00"),
                  {text("xsbm", 20), text("xsmc", 10), text("xsjc", 10), text("xsxb", 2), date("xsbd"),
                   text("xssf", 20), text("xsdz", 100), text("xsdh", 50), text("xsma", 200),
                   date("xsrh"), memo("khbc"), text("khzt", 2)},
                  {index("xsbmi", {QStringLiteral("xsbm")}, true, true)}};
    t << TableDef{QStringLiteral("hw00"),
                  {text("hwbm", 100), text("hwmc", 100), text("hwlb", 100), text("hwgg", 100),
                   text("hwcd", 150), text("hwdw", 100), money("dwdj"), money("hwds"), text("hwyt", 240)},
                  {index("hwbmi", {QStringLiteral("hwbm")}, true, true)}};
    t << TableDef{QStringLiteral("hw01"),
                  {date("hwsj"), text("hwbm", 20), text("khbm", 20), text("hwdd", 20), text("xsbm", 20),
                   text("rkjy", 50), money("rksl"), money("rkje"), money("cksl"), money("ckje"),
                   money("xsje"), text("kcbz", 3)},
                  {index("hwbmi", {QStringLiteral("hwsj"), QStringLiteral("hwbm"), QStringLiteral("khbm"),
                                   QStringLiteral("hwdd")},
                         false, true)}};
    t << TableDef{QStringLiteral("hw02"),
                  {text("hwbm", 20), money("rksl"), money("rkje"), money("cksl"), money("ccjy")},
                  {index("hwbmi", {QStringLiteral("hwbm")}, true, true)}};
    t << TableDef{QStringLiteral("hw03"),
                  {text("hwbm", 20), binary("hwpi")},
                  {index("hwbmi", {QStringLiteral("hwbm")}, true, true)}};
    t << TableDef{QStringLiteral("kh02"),
                  {text("khbm", 20), money("dslj"), binary("khpi")},
                  {index("khbmi", {QStringLiteral("khbm")}, true, true)}};
    t << TableDef{QStringLiteral("hw04"),
                  {text("ddhm", 20), text("khmc", 100), text("hwbm", 20), date("fssj"), date("jhsj"),
                   text("xsbm", 20), money("spsl"), money("jhsl"), text("hwbz", 2), text("czbz", 2),
                   memo("bcsm")},
                  {index("ddbmi", {QStringLiteral("ddhm"), QStringLiteral("hwbm")}, true, true)}};
    t << TableDef{QStringLiteral("kh03"),
                  {text("khbm", 20), date("zjsj"), text("zjlx", 50), money("zjjf"), money("zjdf")},
                  {index("khbmi", {QStringLiteral("khbm"), QStringLiteral("zjlx")}, false, true)}};
    t << TableDef{QStringLiteral("kh04"),
                  {text("khbm", 20), date("lxsj"), text("lxnr", 240), text("lxjg", 20), text("lxqk", 240),
                   date("dlsj")},
                  {index("khbmi", {QStringLiteral("khbm"), QStringLiteral("lxsj")}, true, true)}};
    t << TableDef{QStringLiteral("uselz"),
                  {text("kv000", 50), text("kv001", 20), text("kv002", 50), text("kv003", 50),
                   text("kv004", 50), text("kv005", 100)},
                  {}};
    t << TableDef{QStringLiteral("usezl"),
                  {text("kv000", 200), text("kv001", 200), text("kv002", 200), binary("kv003"),
                   integer("kv004")},
                  {}};
    t << TableDef{QStringLiteral("usepa"),
                  {text("passuser", 20), text("passwods", 30), integer("passpids")},
                  {index("useri", {QStringLiteral("passuser")}, true, true),
                   index("passi", {QStringLiteral("passwods")}, true, false)}};
    return t;
}

QList<UnlistedIndex> makeUnlistedIndexes()
{
    return {
        // One goods item's movements read from the index alone (the ledger), and the rows the
        // carry-forward costs.
        {QStringLiteral("hw01"), QStringLiteral("hwbmsj"),
         {QStringLiteral("hwbm"), QStringLiteral("hwsj"), QStringLiteral("rkjy"), QStringLiteral("rksl"),
          QStringLiteral("rkje"), QStringLiteral("cksl"), QStringLiteral("ckje")}},
        // One member's purchases.
        {QStringLiteral("hw01"), QStringLiteral("khbmsj"), {QStringLiteral("khbm"), QStringLiteral("hwsj")}},
        // The non-sales stock-outs, a few in a hundred movements, read from the index alone: the
        // date index would look up every movement of the period. The condition is the layer's
        // own form of "trim(kcbz)='3'": the engine uses the index only where a statement has
        // that condition in exactly this form.
        {QStringLiteral("hw01"), QStringLiteral("fxsj"),
         {QStringLiteral("hwsj"), QStringLiteral("hwbm"), QStringLiteral("rkjy"), QStringLiteral("cksl"),
          QStringLiteral("ckje"), QStringLiteral("kcbz")},
         QStringLiteral("(trim(\"kcbz\") COLLATE NOCASE) = ('3' COLLATE NOCASE)")},
    };
}

std::function<void(int)>& stepHook()
{
    static std::function<void(int)> hook;
    return hook;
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
    return db.isCurrentFormat()
        && std::none_of(SchemaUnlistedIndexes().begin(), SchemaUnlistedIndexes().end(), [&](const UnlistedIndex& ix) {
               return tables.contains(ix.table) && !db.hasUnlistedIndex(ix.table, ix.name);
           });
}

bool UpgradeDb(dao::Database& db)
{
    if (IsUpToDate(db))
        return false;
    try {
        dao::Transaction t(db);
        db.upgradeFormat();
        EnsureUnlistedIndexes(db);
        t.commit();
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
