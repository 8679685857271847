#include "store/dao/Database.h"

#include "core/Values.h"
#include "store/dao/Connection.h"
#include "store/dao/PreparedStatement.h"
#include "store/dao/QueryParameters.h"
#include "store/dao/DaoError.h"
#include "store/dao/FileStatements.h"
#include "store/dao/Findings.h"
#include "store/dao/LargeRows.h"
#include "store/dao/RecordsetImpl.h"
#include "store/dao/RowReader.h"
#include "store/dao/SqlParser.h"
#include "store/dao/TextOrder.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <QRegularExpression>

#include <sqlite3.h>

namespace ms::dao {

namespace {

void validate(const TableDef& def, Connection& c)
{
    if (!IsValidName(def.name) || IsHiddenName(def.name))
        Raise(err::InvalidName, def.name);
    if (c.findTable(def.name))
        Raise(err::TableExists, def.name);
    if (def.fields.isEmpty())
        Raise(err::InvalidArgument, QStringLiteral("（表“%1”没有字段）").arg(def.name));
    for (int i = 0; i < def.fields.size(); ++i) {
        const FieldDef& f = def.fields[i];
        if (!IsValidName(f.name))
            Raise(err::InvalidName, f.name);
        for (int j = 0; j < i; ++j)
            if (def.fields[j].name.compare(f.name, Qt::CaseInsensitive) == 0)
                Raise(err::InvalidName, f.name);
        if (f.type == FieldType::Long || (f.type == FieldType::Text && (f.size < 1 || f.size > 255)))
            Raise(err::InvalidFieldType, f.name);
    }
    for (int i = 0; i < def.indexes.size(); ++i) {
        const IndexDef& ix = def.indexes[i];
        if (!IsValidName(ix.name) || ix.fields.isEmpty())
            Raise(err::InvalidName, ix.name);
        for (int j = 0; j < i; ++j)
            if (def.indexes[j].name.compare(ix.name, Qt::CaseInsensitive) == 0)
                Raise(err::InvalidName, ix.name);
        for (const QString& f : ix.fields)
            if (def.fieldIndex(f) < 0)
                Raise(err::ItemNotFound, f);
    }
}

// Runs a block under a savepoint, so a failure leaves nothing of it.
template <typename F>
void atomically(Connection& c, F f)
{
    c.exec("SAVEPOINT ms_step");
    try {
        f();
    } catch (...) {
        try {
            c.exec("ROLLBACK TO ms_step");
            c.exec("RELEASE ms_step");
        } catch (...) {
        }
        throw;
    }
    c.exec("RELEASE ms_step");
}

// A change of the catalogue under a savepoint: the definitions the connection keeps are
// dropped whether it holds or not.
template <typename F>
void changeCatalogue(Connection& c, F f)
{
    try {
        atomically(c, f);
    } catch (...) {
        c.catalogueChanged();
        throw;
    }
    c.catalogueChanged();
}

void checkParameterCount(const Translation& t, const Params& params)
{
    if (int(params.size()) < t.parameterCount)
        Raise(err::TooFewParameters, QString::number(t.parameterCount));
    if (int(params.size()) > t.parameterCount)
        Raise(err::InvalidArgument, QStringLiteral("（参数过多：需要 %1 个，给了 %2 个）")
                                        .arg(t.parameterCount)
                                        .arg(params.size()));
}

// The values of the statement's parameters as the file gets them.
Params storageValues(const Translation& t, const Params& params)
{
    checkParameterCount(t, params);
    Params out;
    out.reserve(t.parameters.size());
    for (const ParameterSlot& slot : t.parameters) {
        const Value& v = slot.outer >= 0 ? params[size_t(slot.outer)] : slot.stored;
        out.push_back(Connection::storageValue(v, slot.type, slot.typed));
    }
    return out;
}

void bindParameters(PreparedStatement& q, const Translation& t, const Params& params)
{
    const Params values = storageValues(t, params);
    for (size_t i = 0; i < values.size(); ++i)
        Connection::bindStorage(q.handle(), int(i) + 1, values[i]);
}

FieldType typeOfValue(const Value& v)
{
    switch (v.kind()) {
    case Value::Kind::Currency: return FieldType::Currency;
    case Value::Kind::DateTime: return FieldType::Date;
    case Value::Kind::Integer: return FieldType::Integer;
    case Value::Kind::Long: return FieldType::Long;
    case Value::Kind::Binary: return FieldType::Binary;
    default: return FieldType::Text;
    }
}

// Leaves of each row only the named fields; returns those fields.
std::vector<ResultColumn> keepFields(const std::vector<ResultColumn>& columns, RowStore& rows, const QStringList& names)
{
    std::vector<ResultColumn> kept;
    std::vector<size_t> from;
    for (size_t i = 0; i < columns.size(); ++i)
        if (names.contains(columns[i].name, Qt::CaseInsensitive)) {
            kept.push_back(columns[i]);
            from.push_back(i);
        }
    RowStore out;
    const size_t n = columns.size();
    for (size_t row = 0; row < rows.size() / n; ++row)
        for (size_t i : from)
            out.append(Value(rows.at(row * n + i)));
    rows = std::move(out);
    return kept;
}

// A reader that keeps some fields of a table's whole rows has the file make only those (and one
// that no index holds) into values: 20 000 members' fourteen texts cost more than reading them.
// With a column that no index holds among them, no index holds every column the statement
// reads, so the engine walks the table as for the whole rows, and the rows come in that order.
struct Narrowed
{
    QByteArray sql;
    std::vector<ResultColumn> columns;
};

Narrowed narrowed(Connection& c, const Translation& t, const QStringList& only)
{
    Narrowed n{t.sql, t.columns};
    const TableInfo* table = only.isEmpty() || t.wholeRowsOf.isEmpty() ? nullptr : c.tableInfo(t.wholeRowsOf);
    if (!table)
        return n;
    const auto indexed = [&](const ResultColumn& col) { return table->indexedColumns.contains(col.name, Qt::CaseInsensitive); };
    std::vector<ResultColumn> kept;
    for (const ResultColumn& col : t.columns)
        if (only.contains(col.name, Qt::CaseInsensitive))
            kept.push_back(col);
    if (std::all_of(kept.begin(), kept.end(), indexed)) {
        const auto free = std::find_if_not(t.columns.begin(), t.columns.end(), indexed);
        if (free == t.columns.end())
            return n;
        kept.push_back(*free);
    }
    QStringList names;
    for (const ResultColumn& col : kept)
        names << QuoteName(col.name);
    n.sql = "SELECT " + names.join(QStringLiteral(", ")).toUtf8() + " FROM (" + t.sql + ")";
    n.columns = std::move(kept);
    return n;
}

Recordset runSelect(Connection& c, const Translation& t, const Params& params, const QStringList& only = {})
{
    Narrowed statement = narrowed(c, t, only);
    PreparedStatement q(c, statement.sql, PreparedStatement::Cache::Bypass);
    bindParameters(q, t, params);
    std::vector<ResultColumn> cols = std::move(statement.columns);
    // A bare parameter as a column has the type of the value bound to it.
    for (ResultColumn& col : cols) {
        if (!col.typed && col.parameterSlot >= 0) {
            const ParameterSlot& slot = t.parameters[size_t(col.parameterSlot)];
            const Value& v = slot.outer >= 0 ? params[size_t(slot.outer)] : slot.stored;
            if (!v.isNull()) {
                col.type = typeOfValue(v);
                col.typed = true;
            }
        }
    }
    // The text order and the order of ties are put right from the keys' values and the rows'
    // numbers: the keys are read even when not asked for, and let go once the rows are in order.
    QStringList fields = only;
    if (!only.isEmpty())
        for (const std::vector<OrderKey>* keys : {&t.textOrder, &t.tieKeys})
            for (const OrderKey& key : *keys)
                fields << cols[size_t(key.column)].name;
    RowStore rows;
    RowReader reader(cols, fields, t.rowNumbers, t.tieKeys);
    while (q.step())
        reader.read(q, rows);
    reader.finish(rows);
    RestoreTextOrder(rows, int(reader.columns().size()), reader.keysRead(t.textOrder));
    if (fields.size() == only.size())
        return MakeDynaset(reader.columns(), std::move(rows));
    std::vector<ResultColumn> kept = keepFields(reader.columns(), rows, only);
    return MakeDynaset(std::move(kept), std::move(rows));
}

}  // namespace

Database::Database() = default;
Database::Database(std::shared_ptr<Connection> c) : c_(std::move(c)) {}
// Destroying a handle lets go of the file; it closes when its last table recordset is gone.
Database::~Database() = default;
Database::Database(Database&&) noexcept = default;
Database& Database::operator=(Database&&) noexcept = default;

Database Database::create(const QString& path, const QString& key, const QString& locale)
{
    if (locale != QString::fromUtf16(LangChineseSimplified))
        Raise(err::InvalidArgument, QStringLiteral("（不支持的区域设置）"));
    return Database(Connection::create(path, key, locale));
}

Database Database::open(const QString& path, const QString& key)
{
    return Database(Connection::open(path, key));
}

Database Database::openReadOnly(const QString& path, const QString& key)
{
    return Database(Connection::open(path, key, Access::ReadOnly));
}

Database Database::openToCheck(const QString& path, const QString& key)
{
    return Database(Connection::open(path, key, Access::Check));
}

int Database::openCount(const QString& path) { return Connection::openCount(path); }

bool Database::integrityCheck() { return integrityFaults().isEmpty(); }

QStringList Database::integrityFaults()
{
    Connection& c = conn();
    const Connection::WholeRows whole(c);
    sqlite3_stmt* s = c.prepare("PRAGMA integrity_check");
    QStringList answers;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        answers << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_reset(s);
    // Out of memory the engine checked nothing: no fault of the file.
    if (rc == SQLITE_NOMEM)
        c.fail(rc);
    if (rc != SQLITE_DONE)
        return {QString::fromUtf8(sqlite3_errmsg(c.handle()))};
    if (answers == QStringList{QStringLiteral("ok")})
        return {};
    return answers.isEmpty() ? QStringList{QStringLiteral("no answer")} : answers;
}

Connection& Database::conn() const
{
    if (!c_)
        Raise(err::ObjectClosed);
    c_->requireOpen();
    return *c_;
}

bool Database::isOpen() const { return c_ && c_->isOpen(); }

void Database::close()
{
    if (c_)
        c_->close();
    c_.reset();
}

QString Database::path() const { return conn().path(); }

QString Database::locale() const
{
    PreparedStatement q(conn(), "SELECT value FROM \"MSysInfo\" WHERE name = 'locale'");
    return q.step() ? q.columnText(0) : QString();
}

QStringList Database::tableNames() const { return conn().tableNames(); }

TableDef Database::tableDef(const QString& table) const
{
    const TableInfo* t = conn().tableInfo(table);
    if (!t)
        Raise(err::ItemNotFound, table);
    return t->def;
}

namespace {

void run(Connection& c, const QByteArray& sql) { PreparedStatement(c, sql, PreparedStatement::Cache::Bypass).step(); }

}  // namespace

void Database::createTable(const TableDef& def)
{
    Connection& c = conn();
    validate(def, c);
    changeCatalogue(c, [&] {
        PreparedStatement(c, TableStatement(def, def.name)).step();
        for (int i = 0; i < def.indexes.size(); ++i) {
            const IndexDef& ix = def.indexes[i];
            // Index names are per table in the old engine; the file's are one namespace.
            const QString physical = def.name + u'.' + ix.name;
            PreparedStatement(c, IndexStatement(def, ix, physical)).step();
            PreparedStatement q(c, "INSERT INTO \"MSysIndexes\" VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
            q.bindText(1, def.name);
            q.bindInt64(2, i);
            q.bindText(3, ix.name);
            q.bindText(4, physical);
            q.bindInt64(5, ix.required ? 1 : 0);
            q.bindInt64(6, ix.unique ? 1 : 0);
            q.bindInt64(7, ix.clustered ? 1 : 0);
            q.step();
        }
    });
}

void Database::ensureUnlistedIndex(const QString& table, const QString& name, const QStringList& fields,
                                   const QString& rows)
{
    Connection& c = conn();
    const TableDef* t = c.findTable(table);
    if (!t)
        Raise(err::TableMissing, table);
    const QString physical = t->name + u'.' + name;
    for (const QString& f : fields)
        if (t->fieldIndex(f) < 0)
            Raise(err::ItemNotFound, f);
    const QByteArray sql = UnlistedIndexStatement(*t, physical, fields, rows);
    const QString tableName = t->name;
    if (hasUnlistedIndex(tableName, name, fields, rows))
        return;
    // One an earlier build made with other fields or another condition.
    if (hasUnlistedIndex(tableName, name))
        PreparedStatement(c, ("DROP INDEX " + QuoteName(physical)).toUtf8(), PreparedStatement::Cache::Bypass).step();
    PreparedStatement(c, sql, PreparedStatement::Cache::Bypass).step();
    // Statements translated from now on may use it.
    c.catalogueChanged();
}

void Database::dropTable(const QString& table)
{
    Connection& c = conn();
    const TableDef* t = c.findTable(table);
    if (!t)
        Raise(err::TableMissing, table);
    const QString name = t->name;
    changeCatalogue(c, [&] {
        PreparedStatement(c, ("DROP TABLE " + QuoteName(name)).toUtf8()).step();
        PreparedStatement q(c, "DELETE FROM \"MSysIndexes\" WHERE tbl = ?1");
        q.bindText(1, name);
        q.step();
    });
}

bool Database::isCurrentFormat() const { return conn().fileFormat() >= FileFormat; }

bool Database::isLaterFormat() const { return conn().fileFormat() > FileFormat; }

bool Database::isInCurrentForm(const QString& table) const
{
    Connection& c = conn();
    const TableInfo* t = c.tableInfo(table);
    if (!t)
        Raise(err::TableMissing, table);
    PreparedStatement q(c, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1");
    q.bindText(1, t->def.name);
    return q.step() && q.columnText(0).toUtf8() == TableStatement(t->def, t->def.name);
}

bool Database::hasListedIndex(const QString& table, const IndexDef& index) const
{
    Connection& c = conn();
    const TableInfo* t = c.tableInfo(table);
    if (!t)
        return false;
    qsizetype at = -1;
    for (qsizetype i = 0; i < t->def.indexes.size(); ++i)
        if (t->def.indexes[i].name.compare(index.name, Qt::CaseInsensitive) == 0)
            at = i;
    if (at < 0)
        return false;
    const IndexDef& listed = t->def.indexes[at];
    const QString physical = t->physicalIndexes[at];
    const auto sameNames = [](const QStringList& a, const QStringList& b) {
        return a.size() == b.size()
            && std::equal(a.begin(), a.end(), b.begin(),
                          [](const QString& x, const QString& y) { return x.compare(y, Qt::CaseInsensitive) == 0; });
    };
    if (listed.unique != index.unique || !sameNames(listed.fields, index.fields))
        return false;
    // The catalogue only says what the engine should hold: a unique index that the engine keeps
    // as an ordinary one, or over some rows only, lets two rows share a key.
    bool found = false;
    {
        PreparedStatement q(c, ("PRAGMA index_list(" + QuoteName(t->def.name) + ")").toUtf8(),
                            PreparedStatement::Cache::Bypass);
        while (q.step())
            if (q.columnText(1) == physical) {
                if ((q.columnInt64(2) != 0) != index.unique || q.columnInt64(4) != 0)
                    return false;
                found = true;
            }
    }
    if (!found)
        return false;
    QStringList columns;
    PreparedStatement q(c, ("PRAGMA index_xinfo(" + QuoteName(physical) + ")").toUtf8(), PreparedStatement::Cache::Bypass);
    while (q.step()) {
        if (q.columnInt64(5) == 0)
            continue;  // the row number the engine appends
        const QString column = q.columnText(2);
        const char* collation = nullptr;
        if (column.isEmpty() || q.columnInt64(3) != 0
            || sqlite3_table_column_metadata(c.handle(), "main", t->def.name.toUtf8().constData(),
                                             column.toUtf8().constData(), nullptr, &collation, nullptr, nullptr,
                                             nullptr)
                   != SQLITE_OK
            || !collation || q.columnText(4).compare(QString::fromUtf8(collation), Qt::CaseInsensitive) != 0)
            return false;
        columns << column;
    }
    return sameNames(columns, index.fields);
}

namespace {

// An entry of the file's list of its tables, indexes, views and triggers.
struct SchemaEntry
{
    QString type, name, table;
    QByteArray sql;  // null for an index the engine makes for a table's UNIQUE or PRIMARY KEY
    // An entry larger than a row the check reads whole, which the program never writes: its statement
    // unread, its type and names as far as a finding shows them.
    bool large = false;

    friend bool operator==(const SchemaEntry&, const SchemaEntry&) = default;
};

// The file's list of its tables, indexes, views and triggers, an entry at a time in the order of
// their row numbers, with its row number, until `take` answers false. A check keeps what it finds of
// the list, never the list: a file may list any number of entries, each of any size the engine's
// bound holds (a table's holds its name three times).
template <typename Take>
void eachSchemaEntry(Connection& c, Take take)
{
    const QString master = QStringLiteral("sqlite_master");
    for (long long from = std::numeric_limits<long long>::min();;) {
        PreparedStatement q(
            c, "SELECT type, name, tbl_name, sql, rowid FROM sqlite_master WHERE rowid >= ?1 ORDER BY rowid",
            PreparedStatement::Cache::Bypass);
        q.bindInt64(1, from);
        Stepped step;
        while ((step = StepWithin(c, q)) == Stepped::Row) {
            SchemaEntry e{q.columnText(0), q.columnText(1), q.columnText(2), {}};
            if (sqlite3_column_type(q.handle(), 3) != SQLITE_NULL)
                e.sql = q.columnText(3).toUtf8();
            const long long rowid = q.columnInt64(4);
            if (!take(e, rowid) || rowid == std::numeric_limits<long long>::max())
                return;
            from = rowid + 1;
        }
        if (step == Stepped::Done)
            return;
        const std::optional<long long> large = FirstLargeRow(c, master, QStringLiteral("type"), from);
        if (!large)
            c.fail(SQLITE_TOOBIG);
        const QStringList names = LargeRowNames(
            c, master, {QStringLiteral("type"), QStringLiteral("name"), QStringLiteral("tbl_name")}, *large);
        if (!take(SchemaEntry{names[0], names[1], names[2], {}, true}, *large) ||
            *large == std::numeric_limits<long long>::max())
            return;
        from = *large + 1;
    }
}

// The saved queries' table and the tables given, in the statements of a format, as the file lists
// them when it keeps them so.
QList<SchemaEntry> tablesOfFormat(const QList<TableDef>& tables, int format)
{
    const auto kept = [](const QString& name, const QByteArray& sql) {
        return SchemaEntry{QStringLiteral("table"), name, name, sql};
    };
    QList<SchemaEntry> out{kept(QStringLiteral("MSysQueries"), QueriesTableSql(QStringLiteral("MSysQueries"), format))};
    for (const TableDef& t : tables)
        out << kept(t.name, TableStatement(t, t.name, format));
    return out;
}

// Which of the entries the file lists, each as it is or (`named`) the row number of the first entry of
// its type and name in another form; told an entry of the file at a time.
class Listed
{
public:
    explicit Listed(QList<SchemaEntry> entries)
        : entries_(std::move(entries)), there_(size_t(entries_.size())), named_(size_t(entries_.size()), -1)
    {
    }
    void see(const SchemaEntry& e, long long rowid)
    {
        for (qsizetype i = 0; i < entries_.size(); ++i) {
            if (entries_[i] == e)
                there_[size_t(i)] = true;
            else if (named_[size_t(i)] < 0 && e.type == entries_[i].type
                     && e.name.compare(entries_[i].name, Qt::CaseInsensitive) == 0)
                named_[size_t(i)] = rowid;
        }
    }
    const QList<SchemaEntry>& entries() const { return entries_; }
    bool all() const { return std::all_of(there_.begin(), there_.end(), [](bool b) { return b; }); }
    bool there(qsizetype i) const { return there_[size_t(i)]; }
    // The first entry of its type and name where the file lists it otherwise; -1 where it does not.
    long long named(qsizetype i) const { return there_[size_t(i)] ? -1 : named_[size_t(i)]; }

private:
    QList<SchemaEntry> entries_;
    std::vector<bool> there_;
    std::vector<long long> named_;
};

// The format row, where it is what differs: the file says no format the program knows, or its
// tables are wholly another format's than the one it says (the row changed, or taken away).
// `formats[f - 1]`: the tables in the statements of format f.
Verdict formatRow(Connection& c, const std::vector<Listed>& formats, int format)
{
    const bool known = format >= 1 && format <= FileFormat;
    if (known && formats[size_t(format - 1)].all())
        return {};
    const QString table = QStringLiteral("MSysInfo"), row = found::named(QStringLiteral("format"));
    for (int other = 1; other <= FileFormat; ++other) {
        if (other == format || !formats[size_t(other - 1)].all())
            continue;
        PreparedStatement q(c, "SELECT 1 FROM \"MSysInfo\" WHERE name = 'format'", PreparedStatement::Cache::Bypass);
        return Verdict::refused(q.step() ? found::inRow(table, row, found::differs()) : found::missingRow(table, row));
    }
    return known ? Verdict() : Verdict::refused(found::inRow(table, row, found::differs()));
}

// An index for speed as some build made it: its table's columns, quoted as the table spells them,
// and no condition or today's. Never unique, never over an expression or another collation.
bool isUnlistedIndexOfSomeBuild(const SchemaEntry& e, const TableDef& table, const UnlistedIndexDef& ix)
{
    static const QRegularExpression form(
        QStringLiteral("^CREATE INDEX (\"(?:[^\"]|\"\")+\") ON (\"(?:[^\"]|\"\")+\") \\(((?:\"[^\"]+\", )*\"[^\"]+\")\\)"
                       "(?: WHERE (.+))?$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QString physical = table.name + u'.' + ix.name;
    const auto m = form.match(QString::fromUtf8(e.sql));
    if (e.type != QLatin1String("index") || e.name != physical || e.table != table.name || !m.hasMatch()
        || m.captured(1) != QuoteName(physical) || m.captured(2) != QuoteName(table.name))
        return false;
    if (m.hasCaptured(4) && m.captured(4) != ix.rows)
        return false;
    const QStringList columns = m.captured(3).split(QStringLiteral(", "));
    return std::all_of(columns.begin(), columns.end(), [&](const QString& quoted) {
        return std::any_of(table.fields.begin(), table.fields.end(),
                           [&](const FieldDef& f) { return QuoteName(f.name) == quoted; });
    });
}

// Whether each saved query is one createQueryDef could have stored when it was stored: a valid name
// of whole UTF-8 that no table has, a text of whole UTF-8 that translates, with only the saved
// queries stored before it there, into a SELECT, and its values as the layer writes them, one for
// each parameter. A row at a time, in the order they were stored: a query that selects from itself
// or from a later one (a cycle) finds no such query and is refused, never expanded. A run-time
// table stands for it where the file lacks it: a run drops one without clearing the saved queries
// that read it.
Verdict hasOwnSavedQueries(Connection& c, const QList<TableDef>& runTimeTables)
{
    const QString table = QStringLiteral("MSysQueries");
    // Its text column, as what is wrong names it.
    const FieldDef text{QStringLiteral("sql"), FieldType::Memo};
    const auto refused = [&](const QString& row, const QString& what) {
        return Verdict::refused(found::inRow(table, row, what));
    };
    // The statement as it translated when it was stored, against the values it holds.
    const auto translates = [&](const QueryDef& saved, long long rowid, const QString& row) {
        try {
            const Translation t = c.translateAsStoredAt(saved.sql, rowid, runTimeTables);
            if (t.kind != sql::Statement::Kind::Select)
                return refused(row, found::notASelect());
            if (t.parameterCount != int(saved.parameters.size()))
                return refused(row, found::valueCount(t.parameterCount, saved.parameters.size()));
        } catch (const RuntimeError& e) {
            return refused(row, found::notStored(e.description()));
        }
        return Verdict();
    };
    for (long long from = std::numeric_limits<long long>::min();;) {
        PreparedStatement q(c, "SELECT rowid, name, sql, params, typeof(name) = 'text', msutf8(name), typeof(sql) = 'text', "
                               "msutf8(sql), typeof(params) = 'blob' FROM \"MSysQueries\" WHERE rowid >= ?1 ORDER BY rowid",
                            PreparedStatement::Cache::Bypass);
        q.bindInt64(1, from);
        Stepped step;
        while ((step = StepWithin(c, q)) == Stepped::Row) {
            const long long rowid = q.columnInt64(0);
            QueryDef saved{q.columnText(1), {}, {}};
            QString row;
            if (const QString finding =
                    SavedQueryNameFinding(c, rowid, q.columnInt64(4) == 1, q.columnInt64(5) == 1, saved.name, row);
                !finding.isEmpty())
                return Verdict::refused(finding);
            if (q.columnInt64(6) != 1)
                return refused(row, found::flaw(Flaw::NotText, text));
            if (q.columnInt64(7) != 1)
                return refused(row, found::flaw(Flaw::NotUtf8, text));
            saved.sql = q.columnText(2);
            try {
                if (q.columnInt64(8) != 1)
                    Raise(err::NotADatabase, table);
                saved.parameters = DecodeQueryParameters(q.column(3, FieldType::Binary).toBinary(), saved.sql.count(u'?'));
            } catch (const RuntimeError&) {
                return refused(row, found::valuesNotWritten());
            }
            if (Verdict v = translates(saved, rowid, row); !v)
                return v;
            if (rowid == std::numeric_limits<long long>::max())
                return {};
            from = rowid + 1;
        }
        if (step == Stepped::Done)
            return {};
        // A row too large to read whole (a box's text of any length): judged a value at a time.
        const std::optional<long long> large = FirstLargeRow(c, table, QStringLiteral("name"), from);
        if (!large)
            c.fail(SQLITE_TOOBIG);
        QueryDef saved;
        if (const QString finding = LargeSavedQueryFinding(c, *large, saved); !finding.isEmpty())
            return Verdict::refused(finding);
        if (Verdict v = translates(saved, *large, found::savedQuery(saved.name)); !v)
            return v;
        if (*large == std::numeric_limits<long long>::max())
            return {};
        from = *large + 1;
    }
}

// What differs between a table of the file and the program's statement of it in the format: the
// first column that is missing, of another type, in another place or declared otherwise, or one
// added; empty where only the rest of the statement differs, or the statement is too large to read
// whole (none: never the program's).
QString tableDifference(Connection& c, const TableDef& def, const std::optional<QByteArray>& fileSql, int format)
{
    struct Column
    {
        QString name, type;
    };
    QList<Column> columns;
    {
        // The engine's own columns of the table, of names of any size the statement gave them, each
        // kept as far as a finding shows it.
        const Connection::WholeRows whole(c);
        PreparedStatement q(c, ("PRAGMA table_info(" + QuoteName(def.name) + ")").toUtf8(), PreparedStatement::Cache::Bypass);
        const auto part = [&](int i) {
            return ShownPart(reinterpret_cast<const char*>(sqlite3_column_text(q.handle(), i)),
                             sqlite3_column_bytes(q.handle(), i));
        };
        while (q.step())
            columns << Column{part(1), part(2)};
    }
    for (qsizetype i = 0; i < def.fields.size(); ++i) {
        const FieldDef& f = def.fields[i];
        const auto there = std::find_if(columns.begin(), columns.end(), [&](const Column& column) {
            return column.name.compare(f.name, Qt::CaseInsensitive) == 0;
        });
        if (there == columns.end())
            return found::missingField(f.name);
        if (there->type.compare(DeclaredType(f), Qt::CaseInsensitive) != 0)
            return found::fieldType(f.name);
        if (there - columns.begin() != i)
            return found::fieldPlace(f.name);
    }
    if (columns.size() > def.fields.size())
        return found::addedField(columns[def.fields.size()].name);
    if (!fileSql)
        return QString();
    const QStringList declared = ColumnStatements(def, format);
    for (qsizetype i = 0; i < declared.size(); ++i) {
        const QByteArray column = declared[i].toUtf8();
        if (!fileSql->contains(column + ", ") && !fileSql->endsWith(column + ")"))
            return found::fieldDeclared(def.fields[i].name);
    }
    return QString();
}

// The rows of one of the layer's own tables, each its values as text, whether they have the types
// the layer writes (a column giving 1 or 0) and its row number, against the rows the program writes
// there, each named by its first value: the first row that is none of them, or the first of them
// missing.
Verdict ownRows(Connection& c, const QString& table, const QByteArray& select, int columns,
                const QList<QStringList>& own, const std::function<QString(const QStringList&)>& rowName)
{
    QList<QStringList> left = own;
    PreparedStatement q(c, select, PreparedStatement::Cache::Bypass);
    while (q.step()) {
        QStringList row;
        for (int i = 0; i < columns; ++i)
            row << q.columnText(i);
        const bool typed = q.columnInt64(columns) == 1;
        if (typed && left.removeOne(row))
            continue;
        const auto ours = std::find_if(own.begin(), own.end(), [&](const QStringList& r) { return r.front() == row.front(); });
        if (ours != own.end())
            return Verdict::refused(found::inRow(table, rowName(*ours), found::differs()));
        return Verdict::refused(found::inRow(table, found::byRowNumber(q.columnInt64(columns + 1)), found::notWritten()));
    }
    if (!left.isEmpty())
        return Verdict::refused(found::missingRow(table, rowName(left.front())));
    return {};
}

// The rows of the engine's own tables, which only the engine reads: the statistics of ANALYZE,
// each over a table of the file or one of its indexes, and no counter (no table of the program
// counts its rows). `listed`: those of them the file lists.
Verdict ownEngineRows(Connection& c, const QStringList& listed)
{
    const auto has = [&](const char* table) { return listed.contains(QLatin1String(table)); };
    const auto first = [&](const char* table, const QByteArray& select) {
        PreparedStatement q(c, select, PreparedStatement::Cache::Bypass);
        return q.step() ? Verdict::refused(found::inRow(QString::fromLatin1(table), found::byRowNumber(q.columnInt64(0)),
                                                         found::notTheEngines()))
                        : Verdict();
    };
    if (has("sqlite_stat1"))
        if (Verdict v = first("sqlite_stat1",
                              "SELECT rowid FROM sqlite_stat1 s WHERE NOT (typeof(tbl) = 'text' AND msutf8(tbl) "
                              "AND typeof(stat) = 'text' AND msutf8(stat) AND ((idx IS NULL AND tbl IN (SELECT name "
                              "FROM sqlite_master WHERE type = 'table')) OR (typeof(idx) = 'text' AND msutf8(idx) AND "
                              "idx IN (SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = s.tbl)))) "
                              "ORDER BY rowid LIMIT 1");
            !v)
            return v;
    if (has("sqlite_sequence"))
        return first("sqlite_sequence", "SELECT rowid FROM sqlite_sequence ORDER BY rowid LIMIT 1");
    return {};
}

}  // namespace

Verdict Database::hasOwnSchema(const OwnSchema& own) const
{
    Connection& c = conn();
    const int format = c.fileFormat();

    QList<SchemaEntry> required, optional;
    required << SchemaEntry{"table", "MSysInfo", "MSysInfo", InfoTableSql}
             << SchemaEntry{"index", "sqlite_autoindex_MSysInfo_1", "MSysInfo", {}}
             << SchemaEntry{"table", "MSysIndexes", "MSysIndexes", IndexesTableSql}
             << SchemaEntry{"table", "MSysQueries", "MSysQueries", QueriesTableSql(QStringLiteral("MSysQueries"), format)}
             << SchemaEntry{"index", "sqlite_autoindex_MSysQueries_1", "MSysQueries", {}};
    QList<QStringList> listed;  // the rows of MSysIndexes that the tables give
    for (const TableDef& t : own.tables) {
        required << SchemaEntry{"table", t.name, t.name, TableStatement(t, t.name, format)};
        for (int i = 0; i < t.indexes.size(); ++i) {
            const IndexDef& ix = t.indexes[i];
            const QString physical = t.name + u'.' + ix.name;
            required << SchemaEntry{"index", physical, t.name, IndexStatement(t, ix, physical)};
            listed << QStringList{physical,
                                  t.name,
                                  QString::number(i),
                                  ix.name,
                                  QString::number(int(ix.required)),
                                  QString::number(int(ix.unique)),
                                  QString::number(int(ix.clustered))};
        }
    }
    // A build opening a file of another format made them in its own format's statement.
    QList<TableDef> runTimeTables;
    for (const QString& statement : own.runTimeTables) {
        const TableDef& t = runTimeTables.emplace_back(sql::SqlParser::parse(statement).definition);
        for (int made = 1; made <= FileFormat; ++made)
            optional << SchemaEntry{"table", t.name, t.name, TableStatement(t, t.name, made)};
    }
    optional << SchemaEntry{"table", "sqlite_sequence", "sqlite_sequence", "CREATE TABLE sqlite_sequence(name,seq)"}
             << SchemaEntry{"table", "sqlite_stat1", "sqlite_stat1", "CREATE TABLE sqlite_stat1(tbl,idx,stat)"};

    const auto named = [](const QList<SchemaEntry>& in, const QString& type, const QString& name) {
        return std::find_if(in.begin(), in.end(), [&](const SchemaEntry& e) {
            return e.type == type && e.name.compare(name, Qt::CaseInsensitive) == 0;
        });
    };
    // One look at the file's list, an entry at a time: the tables of each format, the program's own
    // entries, the first the program would not have made, and the engine's tables it lists.
    std::vector<Listed> formats;
    for (int f = 1; f <= FileFormat; ++f)
        formats.emplace_back(tablesOfFormat(own.tables, f));
    Listed ownEntries(required);
    QString added;
    QStringList engineTables;
    eachSchemaEntry(c, [&](const SchemaEntry& e, long long rowid) {
        for (Listed& f : formats)
            f.see(e, rowid);
        ownEntries.see(e, rowid);
        for (const char* table : {"sqlite_stat1", "sqlite_sequence"})
            if (e.name == QLatin1String(table) && !engineTables.contains(e.name))
                engineTables << e.name;
        if (!added.isEmpty() || required.contains(e) || optional.contains(e))
            return true;
        const bool forSpeed = std::any_of(own.unlisted.begin(), own.unlisted.end(), [&](const UnlistedIndexDef& ix) {
            const auto t = std::find_if(own.tables.begin(), own.tables.end(),
                                        [&](const TableDef& d) { return d.name == ix.table; });
            return t != own.tables.end() && isUnlistedIndexOfSomeBuild(e, *t, ix);
        });
        if (forSpeed)
            return true;
        // Of a name the program gives it, kept otherwise; or something the program never makes.
        const bool known = named(required, e.type, e.name) != required.end()
                           || named(optional, e.type, e.name) != optional.end()
                           || std::any_of(own.unlisted.begin(), own.unlisted.end(), [&](const UnlistedIndexDef& ix) {
                                  return e.type == QLatin1String("index")
                                         && e.name.compare(ix.table + u'.' + ix.name, Qt::CaseInsensitive) == 0;
                              });
        added = known ? found::other(e.type, e.name) : found::added(e.type, e.name);
        return true;
    });

    if (Verdict v = formatRow(c, formats, format); !v)
        return v;
    for (qsizetype i = 0; i < required.size(); ++i) {
        const SchemaEntry& e = required[i];
        if (ownEntries.there(i))
            continue;
        // The index the engine makes for a table's own UNIQUE or PRIMARY KEY goes with the table.
        if (e.sql.isNull())
            return Verdict::refused(found::other(QStringLiteral("table"), e.table));
        const long long there = ownEntries.named(i);
        if (there < 0)
            return Verdict::refused(found::missing(e.type, e.name));
        const auto t = std::find_if(own.tables.begin(), own.tables.end(), [&](const TableDef& d) { return d.name == e.name; });
        QString detail;
        if (e.type == QLatin1String("table") && t != own.tables.end()) {
            PreparedStatement q(c, "SELECT sql FROM sqlite_master WHERE rowid = ?1", PreparedStatement::Cache::Bypass);
            q.bindInt64(1, there);
            std::optional<QByteArray> sql;
            if (const Stepped step = StepWithin(c, q); step != Stepped::TooBig)
                sql = step == Stepped::Row && sqlite3_column_type(q.handle(), 0) != SQLITE_NULL
                          ? q.columnText(0).toUtf8()
                          : QByteArray();
            detail = tableDifference(c, *t, sql, format);
        }
        return Verdict::refused(found::other(e.type, e.name, detail));
    }
    if (!added.isEmpty())
        return Verdict::refused(added);

    // What the layer's own tables say of the file: the locale and the format, the listed indexes.
    QList<QStringList> info{{QStringLiteral("locale"), QString::fromUtf16(LangChineseSimplified)}};
    if (format > 1)
        info << QStringList{QStringLiteral("format"), QString::number(format)};
    if (Verdict v = ownRows(c, QStringLiteral("MSysInfo"),
                            "SELECT name, value, typeof(name) = 'text' AND typeof(value) = 'text', rowid "
                            "FROM \"MSysInfo\" ORDER BY rowid",
                            2, info, [](const QStringList& row) { return found::named(row[0]); });
        !v)
        return v;
    if (Verdict v = ownRows(c, QStringLiteral("MSysIndexes"),
                            "SELECT physical, tbl, seq, name, required, isunique, clustered, typeof(physical) = 'text' "
                            "AND typeof(tbl) = 'text' AND typeof(seq) = 'integer' AND typeof(name) = 'text' AND "
                            "typeof(required) = 'integer' AND typeof(isunique) = 'integer' AND "
                            "typeof(clustered) = 'integer', rowid FROM \"MSysIndexes\" ORDER BY rowid",
                            7, listed, [](const QStringList& row) { return found::ofIndex(row[0]); });
        !v)
        return v;
    if (Verdict v = ownEngineRows(c, engineTables); !v)
        return v;
    return hasOwnSavedQueries(c, runTimeTables);
}

Verdict Database::hasOwnHeader() const
{
    Connection& c = conn();
    PreparedStatement q(c, "PRAGMA encoding", PreparedStatement::Cache::Bypass);
    const QString encoding = q.step() ? q.columnText(0) : QString();
    if (encoding != QLatin1String("UTF-8"))
        return Verdict::refused(found::encoding(encoding));
    if (sqlite3_db_readonly(c.handle(), "main") != 0)
        return Verdict::refused(found::laterEngine());
    return {};
}

namespace {

// The format whose statement the file keeps the table in: the file's own, or that of another
// format a build made a run-time table in; the file's where it is none.
int statementFormat(Connection& c, const TableDef& t)
{
    const int format = c.fileFormat();
    PreparedStatement q(c, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1");
    q.bindText(1, t.name);
    if (!q.step())
        return format;
    const QByteArray sql = q.columnText(0).toUtf8();
    if (sql == TableStatement(t, t.name, format))
        return format;
    for (int made = 1; made <= FileFormat; ++made)
        if (sql == TableStatement(t, t.name, made))
            return made;
    return format;
}

// The field that names a table's rows: the one field of its first unique index of one field; -1
// where it has none.
int codeField(const TableDef& t)
{
    for (const IndexDef& ix : t.indexes)
        if (ix.unique && ix.required && ix.fields.size() == 1)
            return t.fieldIndex(ix.fields.front());
    return -1;
}

// Where the first row of the table from the row number on that breaks one of its rules is, by its
// code where that reads whole, else by its row number, and what it breaks first.
QString firstBrokenRow(Connection& c, const TableDef& t, int format, long long from)
{
    const QList<RowRule> rules = RowRules(t, format);
    const int code = codeField(t);
    PreparedStatement q(c, FirstBrokenRowStatement(t, format, code), PreparedStatement::Cache::Bypass);
    q.bindInt64(1, from);
    if (!q.step())
        return found::other(QStringLiteral("table"), t.name);
    const RowRule& broken = rules[std::clamp(qsizetype(q.columnInt64(1)), qsizetype(0), rules.size() - 1)];
    const QString row = code >= 0 && q.columnInt64(2) == 1 && sqlite3_column_type(q.handle(), 3) == SQLITE_TEXT
                            ? found::byCode(q.columnText(3))
                            : found::byRowNumber(q.columnInt64(0));
    return found::inRow(t.name, row, found::broken(broken, t));
}

}  // namespace

Verdict Database::hasOwnRows(const QList<TableDef>& tables) const
{
    Connection& c = conn();
    for (const TableDef& t : tables) {
        if (!c.findTable(t.name))
            return Verdict::refused(found::missing(QStringLiteral("table"), t.name));
        const int format = statementFormat(c, t);
        // The rows in the order of their numbers, from `from` on. Where a table holds a row no build
        // writes, a second pass over it alone says where; a row too large to read whole is judged a
        // value at a time, and the pass goes on after it.
        for (long long from = std::numeric_limits<long long>::min();;) {
            PreparedStatement q(c, BrokenRowStatement(t, format), PreparedStatement::Cache::Bypass);
            q.bindInt64(1, from);
            const Stepped s = StepWithin(c, q);
            if (s == Stepped::Row)
                return Verdict::refused(firstBrokenRow(c, t, format, from));
            if (s == Stepped::Done)
                break;
            const std::optional<long long> large = FirstLargeRow(c, t.name, t.fields.front().name, from);
            // Too large a value made of one that fits: never taken for sound.
            if (!large)
                c.fail(SQLITE_TOOBIG);
            if (const QString finding = LargeRowFinding(c, t, format, *large, codeField(t)); !finding.isEmpty())
                return Verdict::refused(finding);
            if (*large == std::numeric_limits<long long>::max())
                break;
            from = *large + 1;
        }
    }
    return {};
}

Verdict Database::hasSmallOwnRows() const { return SmallOwnRows(conn()); }

bool Database::useRollbackJournal()
{
    Connection& c = conn();
    const auto mode = [&](const char* pragma) {
        PreparedStatement q(c, pragma, PreparedStatement::Cache::Bypass);
        return q.step() ? q.columnText(0).toLower() : QString();
    };
    if (mode("PRAGMA journal_mode") != QLatin1String("wal"))
        return false;
    // The engine answers with the mode it kept when another connection holds the file.
    if (mode("PRAGMA journal_mode = DELETE") != QLatin1String("delete"))
        Raise(err::Locked);
    return true;
}

void Database::dropStatistics()
{
    Connection& c = conn();
    run(c, "DROP TABLE IF EXISTS sqlite_stat1");
}

void Database::changeKey(const QString& key) { conn().rekey(key); }

void Database::upgradeFormat(const std::function<void(const UpgradeStep&)>& step)
{
    Connection& c = conn();
    if (c.fileFormat() >= FileFormat)
        return;
    QStringList tables;
    {
        PreparedStatement q(c, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid");
        while (q.step())
            tables << q.columnText(0);
    }
    auto report = [&](UpgradeStep::Kind kind, const QString& table, long long rows, long long done) {
        if (step)
            step({kind, table, rows, done});
    };
    changeCatalogue(c, [&] {
        for (const QString& name : tables) {
            if (name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive) || name == QLatin1String("MSysInfo")
                || name == QLatin1String("MSysIndexes"))
                continue;
            const QString made = name + QStringLiteral("~");
            if (tables.contains(made, Qt::CaseInsensitive))
                Raise(err::TableExists, made);
            if (name == QLatin1String("MSysQueries")) {
                run(c, QueriesTableSql(made));
                run(c, ("INSERT INTO " + QuoteName(made) + " (rowid, name, sql, params) "
                        "SELECT rowid, name, sql, params FROM \"MSysQueries\"")
                           .toUtf8());
                run(c, "DROP TABLE \"MSysQueries\"");
                run(c, ("ALTER TABLE " + QuoteName(made) + " RENAME TO \"MSysQueries\"").toUtf8());
                continue;
            }
            const TableInfo* info = c.tableInfo(name);
            if (!info)
                Raise(err::NotADatabase, name);
            const TableInfo t = *info;
            QStringList cols;
            for (const FieldDef& f : t.def.fields)
                cols << QuoteName(f.name);
            const QString list = cols.join(QStringLiteral(", "));
            run(c, TableStatement(t.def, made));
            // The rows in their order, a run of row numbers at a time, so a display can follow.
            long long first = 0, last = -1;
            {
                PreparedStatement q(c, ("SELECT min(rowid), max(rowid) FROM " + QuoteName(t.def.name)).toUtf8(),
                                    PreparedStatement::Cache::Bypass);
                if (q.step() && !q.column(0, FieldType::Long, false).isNull()) {
                    first = q.columnInt64(0);
                    last = q.columnInt64(1);
                }
            }
            const long long rows = last - first + 1;
            report(UpgradeStep::Kind::Copy, t.def.name, rows, 0);
            constexpr long long Run = 65536;
            const QByteArray copy = QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT rowid, %2 FROM %3 "
                                                   "WHERE rowid BETWEEN ?1 AND ?2 ORDER BY rowid")
                                        .arg(QuoteName(made), list, QuoteName(t.def.name))
                                        .toUtf8();
            for (long long from = first; rows > 0; from += Run) {
                const long long to = last - from < Run ? last : from + Run - 1;
                PreparedStatement q(c, copy, PreparedStatement::Cache::Bypass);
                q.bindInt64(1, from);
                q.bindInt64(2, to);
                q.step();
                report(UpgradeStep::Kind::Copy, t.def.name, rows, to - first + 1);
                if (to == last)
                    break;
            }
            report(UpgradeStep::Kind::Replace, t.def.name, rows, 0);
            // The old table's indexes one by one before the table: the engine frees each one's
            // pages in one long step, and a display goes unpainted meanwhile.
            QStringList oldIndexes;
            {
                PreparedStatement q(c, "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ?1 AND sql IS NOT NULL");
                q.bindText(1, t.def.name);
                while (q.step())
                    oldIndexes << q.columnText(0);
            }
            for (qsizetype i = 0; i < oldIndexes.size(); ++i) {
                run(c, ("DROP INDEX " + QuoteName(oldIndexes[i])).toUtf8());
                report(UpgradeStep::Kind::Replace, t.def.name, rows, i + 1);
            }
            run(c, ("DROP TABLE " + QuoteName(t.def.name)).toUtf8());
            run(c, ("ALTER TABLE " + QuoteName(made) + " RENAME TO " + QuoteName(t.def.name)).toUtf8());
            for (int i = 0; i < t.def.indexes.size(); ++i) {
                report(UpgradeStep::Kind::Index, t.def.name, rows, 0);
                run(c, IndexStatement(t.def, t.def.indexes[i], t.physicalIndexes[i]));
            }
            c.catalogueChanged();
        }
        PreparedStatement q(c, "INSERT OR REPLACE INTO \"MSysInfo\" VALUES ('format', ?1)");
        q.bindInt64(1, FileFormat);
        q.step();
    });
}

long long Database::lastRowNumber(const QString& table) const
{
    Connection& c = conn();
    const TableDef* t = c.findTable(table);
    if (!t)
        Raise(err::TableMissing, table);
    PreparedStatement q(c, ("SELECT max(rowid) FROM " + QuoteName(t->name)).toUtf8(), PreparedStatement::Cache::Bypass);
    return q.step() ? q.columnInt64(0) : 0;
}

Value Database::firstRowBytes(const QString& table, const QString& field, long long mostBytes) const
{
    Connection& c = conn();
    const TableDef* t = c.findTable(table);
    if (!t)
        Raise(err::TableMissing, table);
    const int f = t->fieldIndex(field);
    if (f < 0)
        Raise(err::ItemNotFound, field);
    if (t->fields[f].type != FieldType::Binary)
        Raise(err::NotForThisObject);
    // length() of bytes reads the record's header alone; the value is read in the branch that takes it.
    const QString column = QuoteName(t->fields[f].name);
    PreparedStatement q(c,
                        QStringLiteral("SELECT CASE WHEN length(%1) <= ?1 THEN %1 END FROM %2 ORDER BY rowid LIMIT 1")
                            .arg(column, QuoteName(t->name))
                            .toUtf8(),
                        PreparedStatement::Cache::Bypass);
    q.bindInt64(1, mostBytes);
    return q.step() ? q.column(0, FieldType::Binary) : Value();
}

void Database::setProgressHandler(std::function<void()> tick) { conn().setProgressHandler(std::move(tick)); }

bool Database::hasUnlistedIndex(const QString& table, const QString& name) const
{
    PreparedStatement q(conn(), "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?1");
    q.bindText(1, table + u'.' + name);
    return q.step();
}

bool Database::hasUnlistedIndex(const QString& table, const QString& name, const QStringList& fields,
                                 const QString& rows) const
{
    Connection& c = conn();
    const QString physical = table + u'.' + name;
    QString sql;
    {
        PreparedStatement q(c, "SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?1");
        q.bindText(1, physical);
        if (!q.step())
            return false;
        sql = q.columnText(0);
    }
    QStringList columns;
    {
        PreparedStatement q(c, ("PRAGMA index_info(" + QuoteName(physical) + ")").toUtf8(), PreparedStatement::Cache::Bypass);
        while (q.step())
            columns << q.columnText(2);
    }
    if (columns.size() != fields.size())
        return false;
    for (int i = 0; i < fields.size(); ++i)
        if (columns[i].compare(fields[i], Qt::CaseInsensitive) != 0)
            return false;
    // The condition as it was written, after the column list.
    const qsizetype where = sql.lastIndexOf(QLatin1String(") WHERE "));
    const QString condition = where < 0 ? QString() : sql.mid(where + 8).trimmed();
    return condition == rows.trimmed();
}

Recordset Database::openTable(const QString& table)
{
    Connection& c = conn();
    const TableInfo* t = c.tableInfo(table);
    if (!t) {
        QueryDef q;
        if (c.findQuery(table, q))
            Raise(err::InvalidOperation);
        Raise(err::InputNotFound, table);
    }
    return MakeTableRecordset(c_, *t);
}

namespace {

// The SELECT that a record source names: a saved query with its stored values, a table, or a
// statement with the values given.
std::shared_ptr<const Translation> recordSource(Connection& c, const QString& source, const Params& given,
                                                Params& params)
{
    const QString name = source.trimmed();
    const bool single = std::none_of(name.begin(), name.end(), [](QChar ch) { return ch.isSpace(); });
    if (single && !given.empty())  // a saved query binds its own values; a table has none
        Raise(err::InvalidArgument, QStringLiteral("（按名称打开时不能给参数）"));
    QueryDef q;
    if (single && c.findQuery(name, q)) {
        sql::SqlParser::parseSavedQuery(q);
        params = q.parameters;
        return c.translate(q.sql);
    }
    if (single && c.findTable(name)) {
        params.clear();
        return c.translate(QStringLiteral("SELECT * FROM [%1]").arg(name));
    }
    if (single)
        Raise(err::InputNotFound, name);
    auto t = c.translate(source);
    if (t->kind != sql::Statement::Kind::Select)
        Raise(err::InvalidOperation);
    params = given;
    return t;
}

}  // namespace

Recordset Database::openRecordset(const QString& source, const Params& params)
{
    Connection& c = conn();
    Params values;
    auto t = recordSource(c, source, params, values);
    return runSelect(c, *t, values);
}

Recordset Database::openRecordset(const QString& source, const Params& params, const QStringList& fields)
{
    Connection& c = conn();
    Params values;
    auto t = recordSource(c, source, params, values);
    return runSelect(c, *t, values, fields);
}

FileStatement Database::fileStatement(const QString& statement, const Params& params) const
{
    Connection& c = conn();
    Params values;
    auto t = recordSource(c, statement, params, values);
    return {t->sql, storageValues(*t, values)};
}

long long Database::execute(const QString& statement, const Params& params, ExecOption option)
{
    Connection& c = conn();
    auto t = c.translate(statement);
    switch (t->kind) {
    case sql::Statement::Kind::Select: Raise(err::CannotExecuteSelect);
    case sql::Statement::Kind::CreateTable:
        if (!params.empty())
            Raise(err::InvalidArgument);
        createTable(t->definition);
        return 0;
    case sql::Statement::Kind::DropTable:
        if (!params.empty())
            Raise(err::InvalidArgument);
        dropTable(t->table);
        return 0;
    default: break;
    }
    const QByteArray& sql =
        (option == ExecOption::None && !t->sqlSkippingRefused.isEmpty()) ? t->sqlSkippingRefused : t->sql;
    PreparedStatement q(c, sql);
    bindParameters(q, *t, params);
    q.step();
    return sqlite3_changes(sqlite3_db_handle(q.handle()));
}

void Database::createQueryDef(const QString& name, const QString& statement, const Params& params)
{
    Connection& c = conn();
    if (!IsValidName(name))
        Raise(err::InvalidName, name);
    // Tables and saved queries share their names, as in the old engine: opened by name, a saved
    // query would stand for the table.
    QueryDef existing;
    if (c.findQuery(name, existing) || c.findTable(name))
        Raise(err::ObjectExists, name);
    auto t = c.translate(statement);
    if (t->kind != sql::Statement::Kind::Select)
        Raise(err::InvalidOperation);
    if (int(params.size()) != t->parameterCount) {
        if (int(params.size()) < t->parameterCount)
            Raise(err::TooFewParameters, QString::number(t->parameterCount));
        Raise(err::InvalidArgument, QStringLiteral("（参数过多）"));
    }
    PreparedStatement q(c, "INSERT INTO \"MSysQueries\" (name, sql, params) VALUES (?1, ?2, ?3)");
    q.bindText(1, name);
    q.bindText(2, statement);
    const QByteArray blob = EncodeQueryParameters(params);
    sqlite3_bind_blob(q.handle(), 3, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
    q.step();
}

void Database::deleteQueryDef(const QString& name)
{
    Connection& c = conn();
    PreparedStatement q(c, "DELETE FROM \"MSysQueries\" WHERE name = ?1");
    q.bindText(1, name);
    q.step();
    if (sqlite3_changes(sqlite3_db_handle(q.handle())) == 0)
        Raise(err::ItemNotFound, name);
}

void Database::deleteQueryDefs()
{
    Connection& c = conn();
    // Every action purges first: with none stored it writes nothing, and needs no room on the drive.
    if (PreparedStatement(c, "SELECT 1 FROM \"MSysQueries\" LIMIT 1").step())
        PreparedStatement(c, "DELETE FROM \"MSysQueries\"").step();
}

QStringList Database::queryDefNames() const
{
    QStringList names;
    PreparedStatement q(conn(), "SELECT name FROM \"MSysQueries\" ORDER BY rowid");
    while (q.step())
        names << q.columnText(0);
    return names;
}

QueryDef Database::queryDef(const QString& name) const
{
    QueryDef q;
    if (!conn().findQuery(name, q))
        Raise(err::ItemNotFound, name);
    return q;
}

void Database::beginTrans()
{
    Connection& c = conn();
    if (c.transactionDepth > 0)
        Raise(err::TooManyTransactions);
    c.exec("BEGIN IMMEDIATE");
    c.transactionDepth = 1;
}

void Database::commitTrans()
{
    Connection& c = conn();
    if (c.transactionDepth == 0)
        Raise(err::NoTransaction);
    c.exec("COMMIT");
    c.transactionDepth = 0;
}

void Database::rollback()
{
    Connection& c = conn();
    if (c.transactionDepth == 0)
        Raise(err::NoTransaction);
    c.transactionDepth = 0;
    c.catalogueChanged();
    // The engine ends a transaction itself after some failures (disk full, I/O).
    if (!sqlite3_get_autocommit(c.handle()))
        c.exec("ROLLBACK");
}

bool Database::inTransaction() const { return c_ && c_->isOpen() && c_->transactionDepth > 0; }

}  // namespace ms::dao
