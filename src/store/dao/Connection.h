#pragma once

// The layer's own handle on one open file; not for the windows (they use Database).

#include "store/dao/QueryDef.h"
#include "store/dao/SqlTranslator.h"
#include "store/dao/TableDef.h"
#include "store/dao/Value.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace ms::dao {

// The format of the files the layer makes: 3 declares texts with the engine's NOCASE and counts
// their size with the engine's own functions, so any SQLite tool with SQLCipher writes the file.
// Files of earlier builds: 2 counted the size with the layer's mslen, which other tools lack; 1
// (without a format row in MSysInfo) declared texts with "ZH" and counted with length().
inline constexpr int FileFormat = 3;

// The table of the saved queries of a file, names compared without regard to case (format 1
// compared them "ZH").
QByteArray QueriesTableSql(const QString& table = QStringLiteral("MSysQueries"), int format = FileFormat);
// The layer's other own tables: the file's locale and format, the listed indexes' flags.
inline constexpr char InfoTableSql[] = "CREATE TABLE \"MSysInfo\" (\"name\" TEXT NOT NULL PRIMARY KEY, \"value\" TEXT)";
inline constexpr char IndexesTableSql[] =
    "CREATE TABLE \"MSysIndexes\" (\"tbl\" TEXT NOT NULL, \"seq\" INTEGER NOT NULL, \"name\" TEXT NOT NULL, "
    "\"physical\" TEXT NOT NULL, \"required\" INTEGER NOT NULL, \"isunique\" INTEGER NOT NULL, "
    "\"clustered\" INTEGER NOT NULL)";

// A table as the layer keeps it: its definition and the file's names of its indexes.
struct TableInfo
{
    TableDef def;
    QStringList physicalIndexes;  // parallel to def.indexes
    std::vector<Catalogue::TrimmedEquals> partialIndexes;
    QStringList indexLeads;  // the first column of each index of the file on the table
    QStringList indexedColumns;  // every column some index of the file on the table holds
};

// How much of a row a connection that checks a file reads whole: a statement that would read a value
// of a larger record fails (SQLITE_TOOBIG) before it loads any of it. The program writes no such row
// but with a large picture or memo; the check judges one a value at a time (LargeRows.h).
inline constexpr int CheckedRowBytes = 1 << 20;

// How a connection opens its file: to read and write, to read only, or to check it (read only,
// and no row larger than CheckedRowBytes read whole).
enum class Access { ReadWrite, ReadOnly, Check };

class Connection : public Catalogue
{
public:
    static std::shared_ptr<Connection> open(const QString& path, const QString& passphrase,
                                            Access access = Access::ReadWrite);
    // How many connections of this process stand open on the file at the path.
    static int openCount(const QString& path);
    static std::shared_ptr<Connection> create(const QString& path, const QString& passphrase,
                                              const QString& locale);
    ~Connection() override;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void close() noexcept;
    // Writes every page again under the passphrase's key over the file's own salt.
    void rekey(const QString& passphrase);
    bool isOpen() const noexcept { return db_ != nullptr; }
    // Raises object closed (3420) when the connection is closed.
    void requireOpen() const;
    const QString& path() const { return path_; }
    sqlite3* handle() const { return db_; }

    // A prepared statement from the connection's cache. Use it through Statement below.
    sqlite3_stmt* prepare(const QByteArray& sql);
    // Runs a statement without parameters or rows to completion.
    void exec(const char* sql);
    // Turns the engine's failure into the layer's error.
    [[noreturn]] void fail(int rc) const;

    void bind(sqlite3_stmt* stmt, int index, const Value& value, FieldType type, bool typed);
    // A value as the file keeps it (Text, Long, Binary or Null), converted to the type of what
    // it is compared with or written to when typed.
    static Value storageValue(const Value& value, FieldType type, bool typed);
    static void bindStorage(sqlite3_stmt* stmt, int index, const Value& storage);
    static Value column(sqlite3_stmt* stmt, int index, FieldType type, bool typed);

    // Catalogue.
    const TableDef* findTable(const QString& name) override;
    bool findQuery(const QString& name, QueryDef& query) override;
    std::vector<TrimmedEquals> partialIndexes(const QString& table) override;
    bool indexLeadsWith(const QString& table, const QString& column) override;
    const TableInfo* tableInfo(const QString& name);
    QStringList tableNames();
    void catalogueChanged();
    // FileFormat for files made by this build; an earlier build's number for its files (1 for
    // those without a format row); 0 where the row holds anything but a number as builds write it.
    int fileFormat();

    std::shared_ptr<const Translation> translate(const QString& statement);
    // The same as it was when a saved query stored at that row number was stored: only the saved
    // queries stored before it are there (none stored later, nor the query itself), and the tables
    // a run makes and drops (`ranTables`) stand as defined where the file lacks them now. Not kept.
    Translation translateAsStoredAt(const QString& statement, long long rowNumber, const QList<TableDef>& ranTables);
    // A saved query by name among those stored before the row number.
    bool findQuery(const QString& name, QueryDef& query, long long before);

    // Runs `tick` every few thousand steps of the engine on this connection; empty: none.
    void setProgressHandler(std::function<void()> tick);

    // Whether the connection reads no row larger than CheckedRowBytes whole (Access::Check).
    bool checksRows() const;
    // While it lives, the connection reads rows of any size whole: for a statement that reads only
    // values known to be small, or none (typeof(), a value's size by its blob handle).
    class WholeRows
    {
    public:
        explicit WholeRows(Connection& c);
        ~WholeRows();
        WholeRows(const WholeRows&) = delete;
        WholeRows& operator=(const WholeRows&) = delete;

    private:
        sqlite3* db_;
        int limit_;
    };

    int transactionDepth = 0;

private:
    Connection() = default;
    void openFile(const QString& path, int flags, bool checkRows);
    void applyKey(const QByteArray& rawKey, const QByteArray& salt);
    void setUp(int cacheBytes);
    std::unique_ptr<TableInfo> loadTable(const QString& name);

    sqlite3* db_ = nullptr;
    QString path_;
    QString countedAs_;  // the file's canonical path while it counts as open
    bool checkRows_ = false;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
    QHash<QString, std::shared_ptr<TableInfo>> tables_;  // by lower-case name; null: missing
    QHash<QString, std::shared_ptr<const Translation>> translations_;
    std::function<void()> progress_;
};

// How many saved queries one statement may expand, those they select from included: a saved
// query may select from another, and a file may hold a chain or a lattice of them of any size. The
// windows nest two at most; the engine's parser takes a chain of a dozen as subqueries.
inline constexpr int SavedQueriesInAStatement = 8;

QString QuoteName(const QString& name);
bool IsHiddenName(const QString& name);

}  // namespace ms::dao

namespace ms::dao {
// Refuses an engine whose cipher_version pragma gave no answer: it would ignore the key and
// write the file in clear (3170).
void CheckCipherAnswer(const QByteArray& cipherVersion);
}  // namespace ms::dao
