#include "store/dao/LargeRows.h"

#include "store/dao/DaoError.h"
#include "store/dao/FileStatements.h"
#include "store/dao/Findings.h"
#include "store/dao/QueryParameters.h"
#include "store/dao/SqlFunctions.h"
#include "store/dao/SqlParser.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace ms::dao {

namespace {

// A value of a row as the file keeps it, told without reading it: its storage class (SQLITE_TEXT
// ...) and, for a text or bytes, its size in bytes.
struct Stored
{
    int type = SQLITE_NULL;
    long long bytes = 0;

    bool large() const { return (type == SQLITE_TEXT || type == SQLITE_BLOB) && bytes > CheckedRowBytes; }
};

// A text or bytes of a row opened where they lie in the file, read a piece at a time.
class Blob
{
public:
    Blob(Connection& c, const QString& table, const QString& column, long long rowid)
    {
        const int rc = sqlite3_blob_open(c.handle(), "main", table.toUtf8().constData(), column.toUtf8().constData(),
                                         rowid, 0, &blob_);
        if (rc != SQLITE_OK) {
            sqlite3_blob_close(blob_);
            c.fail(rc);
        }
    }
    ~Blob() { sqlite3_blob_close(blob_); }
    Blob(const Blob&) = delete;
    Blob& operator=(const Blob&) = delete;

    int bytes() const { return sqlite3_blob_bytes(blob_); }
    bool read(unsigned char* into, int n, int at) { return sqlite3_blob_read(blob_, into, n, at) == SQLITE_OK; }

private:
    sqlite3_blob* blob_ = nullptr;
};

// A saved query's values where they lie in the file.
class StoredParameters final : public ParameterBytes
{
public:
    explicit StoredParameters(Blob& blob) : blob_(blob) {}
    qint64 size() const override { return blob_.bytes(); }
    bool read(char* into, qint64 n, qint64 at) override
    {
        return blob_.read(reinterpret_cast<unsigned char*>(into), int(n), int(at));
    }

private:
    Blob& blob_;
};

// While a row too large to read whole is judged, the pages of its values pass through a small cache:
// a value that lies past a large one is reached over every page of that one.
class SmallCache
{
public:
    explicit SmallCache(Connection& c) : c_(c)
    {
        PreparedStatement q(c, "PRAGMA cache_size", PreparedStatement::Cache::Bypass);
        if (q.step())
            size_ = q.columnInt64(0);
        c.exec("PRAGMA cache_size = -2048");
    }
    ~SmallCache()
    {
        try {
            c_.exec(QByteArray("PRAGMA cache_size = " + QByteArray::number(size_)).constData());
        } catch (...) {
        }
    }
    SmallCache(const SmallCache&) = delete;
    SmallCache& operator=(const SmallCache&) = delete;

private:
    Connection& c_;
    long long size_ = -2048;
};

// The storage class and size of each of the columns of the row (the whole row read, never a value).
std::vector<Stored> storedValues(Connection& c, const QString& table, const QStringList& columns, long long rowid)
{
    QStringList types;
    for (const QString& column : columns)
        types << QStringLiteral("typeof(%1)").arg(QuoteName(column));
    PreparedStatement q(c, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(types.join(u", "), QuoteName(table)).toUtf8(),
                        PreparedStatement::Cache::Bypass);
    q.bindInt64(1, rowid);
    std::vector<Stored> out(size_t(columns.size()));
    if (!q.step())
        return out;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString type = q.columnText(int(i));
        Stored& v = out[size_t(i)];
        v.type = type == u"text" ? SQLITE_TEXT
                 : type == u"blob" ? SQLITE_BLOB
                 : type == u"integer" ? SQLITE_INTEGER
                 : type == u"real" ? SQLITE_FLOAT
                                   : SQLITE_NULL;
        if (v.type == SQLITE_TEXT || v.type == SQLITE_BLOB)
            v.bytes = Blob(c, table, columns[i], rowid).bytes();
    }
    return out;
}

// How much of the bytes ends with a whole character: a sequence the next piece may finish is left
// for it.
int wholeCharactersIn(const unsigned char* p, int n)
{
    for (int k = 1; k <= 3 && k <= n; ++k) {
        const unsigned char b = p[n - k];
        if ((b & 0xc0) == 0x80)
            continue;
        const int length = b >= 0xf0 ? 4 : b >= 0xe0 ? 3 : b >= 0xc0 ? 2 : 1;
        return length > k ? n - k : n;
    }
    return n;
}

// msutf8 of a value too large to read whole: its bytes a piece at a time.
bool wholeUtf8(Connection& c, const QString& table, const QString& column, long long rowid)
{
    Blob blob(c, table, column, rowid);
    constexpr int Piece = 1 << 16;
    std::vector<unsigned char> buffer(Piece + 4);
    const int size = blob.bytes();
    int carried = 0;
    for (int at = 0; at < size;) {
        const int n = std::min(Piece, size - at);
        if (!blob.read(buffer.data() + carried, n, at))
            return false;
        at += n;
        const int held = carried + n;
        const int whole = at < size ? wholeCharactersIn(buffer.data(), held) : held;
        if (!IsWholeUtf8(buffer.data(), whole))
            return false;
        carried = held - whole;
        std::memmove(buffer.data(), buffer.data() + whole, size_t(carried));
    }
    return true;
}

// Whether a value too large to read whole holds the rule a row breaks with the flaw: the type checks
// by its storage class, Null and emptiness at once, UTF-8 read a piece at a time, the most bytes of
// its field by its size. No other rule holds for it: a number, a date, a text of a Text field (at
// most 255 characters) or of fixed kinds.
bool largeHolds(Connection& c, const QString& table, const FieldDef& field, long long rowid, const Stored& v,
                Flaw flaw, int format)
{
    switch (flaw) {
    case Flaw::Null: return true;
    case Flaw::NotText: return v.type == SQLITE_TEXT;
    case Flaw::NotBytes: return v.type == SQLITE_BLOB;
    case Flaw::EmptyText: {
        // The first format counted a text's characters up to a NUL.
        if (format != 1 || v.type != SQLITE_TEXT)
            return true;
        unsigned char first = 0;
        return Blob(c, table, field.name, rowid).read(&first, 1, 0) && first != 0;
    }
    case Flaw::NotUtf8: return v.type != SQLITE_TEXT || wholeUtf8(c, table, field.name, rowid);
    case Flaw::TooLarge: return v.type != SQLITE_BLOB || v.bytes <= field.written.mostBytes;
    default: return false;
    }
}

// The position in RowRules of the first rule of the field (-1: the table's own) that the row breaks; -1
// where it holds them all.
int firstBrokenRule(Connection& c, const TableDef& t, const QList<RowRule>& rules, const Stored& v, int field,
                    long long rowid, int format)
{
    QList<qsizetype> own;
    for (qsizetype i = 0; i < rules.size(); ++i)
        if (rules[i].field == field)
            own << i;
    if (own.isEmpty())
        return -1;
    if (!v.large()) {
        // The value alone read, by its field's own terms.
        QString broken = QStringLiteral("CASE");
        for (qsizetype i : own)
            broken += QStringLiteral(" WHEN NOT (%1) THEN %2").arg(rules[i].holds).arg(i);
        PreparedStatement q(c, QStringLiteral("SELECT %1 END FROM %2 WHERE rowid = ?1").arg(broken, QuoteName(t.name)).toUtf8(),
                            PreparedStatement::Cache::Bypass);
        q.bindInt64(1, rowid);
        return q.step() && sqlite3_column_type(q.handle(), 0) != SQLITE_NULL ? int(q.columnInt64(0)) : -1;
    }
    for (qsizetype i : own)
        if (!largeHolds(c, t.name, t.fields[field], rowid, v, rules[i].flaw, format))
            return int(i);
    return -1;
}

}  // namespace

Stepped StepWithin(Connection& c, PreparedStatement& q)
{
    const int rc = sqlite3_step(q.handle());
    if (rc == SQLITE_ROW)
        return Stepped::Row;
    if (rc == SQLITE_DONE)
        return Stepped::Done;
    if (rc == SQLITE_TOOBIG)
        return Stepped::TooBig;
    c.fail(rc);
}

std::optional<long long> FirstLargeRow(Connection& c, const QString& table, const QString& column, long long from)
{
    // No index: the row numbers of an index come with its entries, read whole.
    PreparedStatement q(c,
                        QStringLiteral("SELECT rowid, typeof(%1) FROM %2 NOT INDEXED WHERE rowid >= ?1 ORDER BY rowid")
                            .arg(QuoteName(column), QuoteName(table))
                            .toUtf8(),
                        PreparedStatement::Cache::Bypass);
    q.bindInt64(1, from);
    long long next = from;
    for (;;) {
        const Stepped s = StepWithin(c, q);
        if (s == Stepped::Done)
            return std::nullopt;
        if (s == Stepped::TooBig)
            break;
        const long long rowid = q.columnInt64(0);
        if (rowid == std::numeric_limits<long long>::max())
            return std::nullopt;
        next = rowid + 1;
    }
    PreparedStatement n(c,
                        QStringLiteral("SELECT rowid FROM %1 NOT INDEXED WHERE rowid >= ?1 ORDER BY rowid LIMIT 1")
                            .arg(QuoteName(table))
                            .toUtf8(),
                        PreparedStatement::Cache::Bypass);
    n.bindInt64(1, next);
    return n.step() ? std::optional<long long>(n.columnInt64(0)) : std::nullopt;
}

QString LargeRowFinding(Connection& c, const TableDef& t, int format, long long rowid, int codeField)
{
    const Connection::WholeRows whole(c);
    const SmallCache cache(c);
    const QList<RowRule> rules = RowRules(t, format);
    QStringList columns;
    for (const FieldDef& f : t.fields)
        columns << f.name;
    const std::vector<Stored> values = storedValues(c, t.name, columns, rowid);
    // The row by its code where that holds its rules and reads whole, else by its row number.
    const auto finding = [&](int field, int broken) {
        QString row = found::byRowNumber(rowid);
        if (codeField >= 0 && codeField != field && values[size_t(codeField)].type == SQLITE_TEXT
            && firstBrokenRule(c, t, rules, values[size_t(codeField)], codeField, rowid, format) < 0) {
            PreparedStatement q(c, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1")
                                       .arg(QuoteName(t.fields[codeField].name), QuoteName(t.name))
                                       .toUtf8(),
                                PreparedStatement::Cache::Bypass);
            q.bindInt64(1, rowid);
            if (q.step())
                row = found::byCode(q.columnText(0));
        }
        return found::inRow(t.name, row, found::broken(rules[broken], t));
    };
    for (int field = 0; field < t.fields.size(); ++field)
        if (const int broken = firstBrokenRule(c, t, rules, values[size_t(field)], field, rowid, format); broken >= 0)
            return finding(field, broken);
    // The table's own rules read no value that may be large.
    if (const int broken = firstBrokenRule(c, t, rules, Stored{}, -1, rowid, format); broken >= 0)
        return finding(-1, broken);
    return QString();
}

QString LargeSavedQueryFinding(Connection& c, long long rowid, QueryDef& saved)
{
    const Connection::WholeRows whole(c);
    const SmallCache cache(c);
    const QString table = QStringLiteral("MSysQueries");
    const FieldDef name{QStringLiteral("name"), FieldType::Text, 64}, text{QStringLiteral("sql"), FieldType::Memo},
        params{QStringLiteral("params"), FieldType::Binary};
    const std::vector<Stored> v = storedValues(c, table, {name.name, text.name, params.name}, rowid);
    QString row = found::byRowNumber(rowid);
    const auto refused = [&](const QString& what) { return found::inRow(table, row, what); };
    if (v[0].large()) {
        if (v[0].type != SQLITE_TEXT)
            return refused(found::flaw(Flaw::NotText, name));
        return refused(wholeUtf8(c, table, name.name, rowid) ? found::invalidName() : found::flaw(Flaw::NotUtf8, name));
    }
    {
        PreparedStatement q(c, "SELECT name, typeof(name) = 'text', msutf8(name) FROM \"MSysQueries\" WHERE rowid = ?1",
                            PreparedStatement::Cache::Bypass);
        q.bindInt64(1, rowid);
        q.step();
        saved.name = q.columnText(0);
        if (QString finding = SavedQueryNameFinding(c, rowid, q.columnInt64(1) == 1, q.columnInt64(2) == 1, saved.name, row);
            !finding.isEmpty())
            return finding;
    }
    if (v[1].type != SQLITE_TEXT)
        return refused(found::flaw(Flaw::NotText, text));
    bool utf8 = true;
    if (v[1].large()) {
        utf8 = wholeUtf8(c, table, text.name, rowid);
    } else {
        PreparedStatement q(c, "SELECT msutf8(sql) FROM \"MSysQueries\" WHERE rowid = ?1", PreparedStatement::Cache::Bypass);
        q.bindInt64(1, rowid);
        utf8 = q.step() && q.columnInt64(0) == 1;
    }
    if (!utf8)
        return refused(found::flaw(Flaw::NotUtf8, text));
    // Four bytes at the most to a character.
    if (v[1].bytes > 4 * sql::MaxLength)
        return refused(found::notStored(Description(err::QueryTooComplex, QStringLiteral("（语句超过 %1 个字符）").arg(sql::MaxLength))));
    {
        PreparedStatement q(c, "SELECT sql FROM \"MSysQueries\" WHERE rowid = ?1", PreparedStatement::Cache::Bypass);
        q.bindInt64(1, rowid);
        q.step();
        saved.sql = q.columnText(0);
    }
    try {
        if (v[2].type != SQLITE_BLOB)
            Raise(err::NotADatabase, table);
        Blob blob(c, table, params.name, rowid);
        StoredParameters values(blob);
        // Judged, never run: the check translates the statement and counts the values.
        saved.parameters = Params(size_t(JudgeQueryParameters(values, saved.sql.count(u'?'))));
    } catch (const RuntimeError&) {
        return refused(found::valuesNotWritten());
    }
    return QString();
}

QString SavedQueryNameFinding(Connection& c, long long rowid, bool text, bool utf8, const QString& name, QString& row)
{
    const QString table = QStringLiteral("MSysQueries");
    const FieldDef field{QStringLiteral("name"), FieldType::Text, 64};
    row = found::byRowNumber(rowid);
    if (!text)
        return found::inRow(table, row, found::flaw(Flaw::NotText, field));
    if (!utf8)
        return found::inRow(table, row, found::flaw(Flaw::NotUtf8, field));
    if (!IsValidName(name))
        return found::inRow(table, row, found::invalidName());
    row = found::savedQuery(name);
    if (const TableDef* t = c.findTable(name))
        return found::inRow(table, row, found::tableNamed(t->name));
    return QString();
}

QString ShownPart(const char* utf8, int bytes)
{
    if (bytes > found::ShownBytes)
        bytes = wholeCharactersIn(reinterpret_cast<const unsigned char*>(utf8), found::ShownBytes);
    return QString::fromUtf8(utf8, bytes);
}

QStringList LargeRowNames(Connection& c, const QString& table, const QStringList& columns, long long rowid)
{
    const Connection::WholeRows whole(c);
    const SmallCache cache(c);
    const std::vector<Stored> values = storedValues(c, table, columns, rowid);
    QStringList names;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const Stored& v = values[size_t(i)];
        QByteArray part;
        if ((v.type == SQLITE_TEXT || v.type == SQLITE_BLOB) && v.bytes > found::ShownBytes) {
            // A byte more than shows: the part is cut as the whole value would be.
            part.resize(found::ShownBytes + 1);
            if (!Blob(c, table, columns[i], rowid)
                     .read(reinterpret_cast<unsigned char*>(part.data()), int(part.size()), 0))
                c.fail(sqlite3_errcode(c.handle()));
        } else {
            // A value of the row this small is all of the row that is read.
            PreparedStatement q(c,
                                QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1")
                                    .arg(QuoteName(columns[i]), QuoteName(table))
                                    .toUtf8(),
                                PreparedStatement::Cache::Bypass);
            q.bindInt64(1, rowid);
            if (q.step())
                part = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(q.handle(), 0)),
                                  sqlite3_column_bytes(q.handle(), 0));
        }
        names << ShownPart(part.constData(), int(part.size()));
    }
    return names;
}

Verdict SmallOwnRows(Connection& c)
{
    // The saved queries' rows aside: their check judges such a row a value at a time.
    for (const char* own : {"MSysInfo", "MSysIndexes", "sqlite_stat1", "sqlite_sequence"}) {
        const QString table = QString::fromLatin1(own);
        QString column;
        {
            PreparedStatement q(c, ("PRAGMA table_info(" + QuoteName(table) + ")").toUtf8(), PreparedStatement::Cache::Bypass);
            if (q.step())
                column = q.columnText(1);
        }
        // A table the file lacks: the check of its schema says so.
        if (column.isEmpty())
            continue;
        std::optional<long long> large;
        try {
            large = FirstLargeRow(c, table, column, std::numeric_limits<long long>::min());
        } catch (const RuntimeError& e) {
            // One not read row by row (a view of that name, a table without row numbers): not the
            // layer's, which the check of the schema says.
            if (e.number() == err::DiskFull)
                throw;
            continue;
        }
        if (!large)
            continue;
        return Verdict::refused(found::inRow(table, found::byRowNumber(*large),
                                             table.startsWith(u"sqlite_") ? found::notTheEngines() : found::notWritten()));
    }
    return {};
}

}  // namespace ms::dao
