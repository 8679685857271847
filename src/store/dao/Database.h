#pragma once

#include "store/dao/QueryDef.h"
#include "store/dao/Recordset.h"
#include "store/dao/TableDef.h"
#include "store/dao/Value.h"
#include "store/dao/Verdict.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace ms::dao {

class Connection;

// The locale of the file: collating order Chinese (PRC), code page 936. The only one the layer
// makes files with; its text order is the "ZH" collation.
inline constexpr char16_t LangChineseSimplified[] = u";LANGID=0x0804;CP=936;COUNTRY=0";

// The size of the file's pages: a file of the layer is always a whole number of them.
inline constexpr int PageSize = 4096;

// Options of Execute.
enum class ExecOption {
    None,         // a row the file refuses is left out silently; the others are written
    FailOnError,  // a refused row raises the error and nothing of the statement stays
};

// A SELECT as the file runs it: the layer's SQL for the values given, and the values as the layer
// binds them (Text, Long, Binary or Null), in the order of the SQL's parameters.
struct FileStatement
{
    QByteArray sql;
    Params values;
};

// A step of the conversion of an earlier build's file, for a display of its progress: before the
// rows of a table are copied (and as they go, `done` of its about `rows`), before the old table
// is dropped (and after each of its indexes is, `done` of them), before each of its new indexes
// is made.
struct UpgradeStep
{
    enum class Kind { Copy, Replace, Index };
    Kind kind = Kind::Copy;
    QString table;
    long long rows = 0;
    long long done = 0;
};

// What a file of the program holds besides its rows, for Database::hasOwnSchema.
struct OwnSchema
{
    QList<TableDef> tables;             // the permanent tables with their listed indexes
    QList<UnlistedIndexDef> unlisted;   // the indexes for speed: a file may lack them
    QStringList runTimeTables;          // the CREATE TABLE statements of tables a run makes and drops
};

// While it lives, what the engine holds for the work of this thread, as a whole, is at most `bytes`:
// every block it allocates here is charged (by its real size) until it is freed, on whatever thread,
// and an allocation past the bound fails as the engine's out of memory (the layer's error 7). The
// guard of a check of a file (openToCheck), whose schema the engine parses whole as it first reads
// it, and whose statements, page cache and integrity check it holds beside that. Takes effect where
// the layer installed its allocator before the engine's first use, as the program starts
// (inForce). Outside such a guard the engine's memory is charged to nothing.
class EngineMemoryBound
{
public:
    explicit EngineMemoryBound(long long bytes);
    ~EngineMemoryBound();
    EngineMemoryBound(const EngineMemoryBound&) = delete;
    EngineMemoryBound& operator=(const EngineMemoryBound&) = delete;

    // Whether the engine was refused an allocation under it: its work ran short of memory (an
    // answer it then gave may be no answer to the question asked).
    bool reached() const;
    // What the engine holds under it now, and the most it held at once, in bytes.
    long long held() const;
    long long peak() const;
    // Whether the layer's allocator is the engine's.
    static bool inForce();
    // The bound in force on this thread, in bytes; 0 where there is none.
    static long long onThisThread();

    struct Account;  // the layer's own

private:
    Account* account_;
    Account* before_;
};

// One open database file (the old engine's Database object). Shared: several may be open on
// one file in one program, each sees what the others have committed. close() closes the file
// and its table recordsets at once; destroying the handle closes the file when its last table
// recordset is gone too. Dynasets hold their rows and stay readable either way.
class Database
{
public:
    Database();
    ~Database();
    Database(Database&&) noexcept;
    Database& operator=(Database&&) noexcept;

    // Makes a new encrypted file with the key (database exists 3204 when the path is taken).
    static Database create(const QString& path, const QString& key,
                           const QString& locale = QString::fromUtf16(LangChineseSimplified));
    // Opens a file shared and writable. 3024 file not found, 3031 wrong key, 3343 not a
    // database of this program, 3051 cannot open.
    static Database open(const QString& path, const QString& key);
    // Opens a file for reading only: nothing can be written, and a hot journal beside it is not
    // rolled back (the open then fails). Errors as open().
    static Database openReadOnly(const QString& path, const QString& key);
    // Opens a file for reading only to check it (hasSmallOwnRows, hasOwnSchema, hasOwnRows,
    // integrityFaults): no value of a row larger than a megabyte is read whole, whatever the file
    // holds, and a check judges such a row a value at a time (its storage class, its size, a large
    // text's UTF-8 read a piece at a time). Under an EngineMemoryBound its page cache is four fifths
    // of the bound, and an entry of the schema of any size is read whole as the engine parses the
    // schema, within the bound (without one, such an entry fails the open). Errors as open(), and 7
    // where the engine runs out of the bound's memory.
    static Database openToCheck(const QString& path, const QString& key);
    // How many Database connections of this program stand open on the file (a table recordset
    // keeps its connection open).
    static int openCount(const QString& path);

    bool isOpen() const;
    // Whether the engine finds every page, index and row of the file sound.
    bool integrityCheck();
    // What the engine's integrity check finds wrong, in its words, a line each: none where it finds
    // the file sound. It reads whole the values that its indexes and NOT NULL columns hold: on a
    // connection that checks a file, ask it once hasOwnRows found every row sound.
    QStringList integrityFaults();
    void close();
    QString path() const;
    QString locale() const;

    // Whether the file is in the format this build makes (files of earlier builds are not,
    // until upgradeFormat has converted them).
    bool isCurrentFormat() const;
    // Converts a file of an earlier build once: every table made again with today's column
    // definitions and its indexes, rows (in their order) and saved queries kept. All or nothing:
    // a row the new definitions refuse raises its error and leaves the file as it was. Nothing
    // happens to a file in today's format. `step` hears of each step as it comes.
    void upgradeFormat(const std::function<void(const UpgradeStep&)>& step = {});
    // Whether the file says it is in a format later than this build knows: a later build made it,
    // and this one neither converts nor uses it.
    bool isLaterFormat() const;
    // Whether the file keeps the table in the statement this build writes for its columns (an
    // earlier build's statement declared or checked them otherwise). 3376 when it is missing.
    bool isInCurrentForm(const QString& table) const;

    // Whether the table has the listed index as the file keeps it: listed in the catalogue with
    // these fields in this order and this uniqueness, and present in the engine alike, over every
    // row, each column compared as the column itself compares.
    bool hasListedIndex(const QString& table, const IndexDef& index) const;

    // Whether the file holds what the layer writes for `own` in a file of the file's format, and
    // nothing else: each table with its columns (names, types, collations, NOT NULL, defaults and
    // checks), each index, as the engine keeps them in the file's list of its tables, no view, no
    // trigger; the layer's own tables with the rows the layer writes there, their values of the
    // types it writes, byte for byte (the locale, the format, the listed indexes), and only saved
    // queries createQueryDef could have stored when they were stored (a valid name of whole UTF-8
    // that no table has, a text of whole UTF-8 that translates into a SELECT with only the saved
    // queries stored before it there, its values as the layer writes them, one for each
    // parameter). May hold: a run-time table as its statement makes it in a file of any format (a
    // build opening a file of another format made it in its own), an index for speed as today's
    // build makes it (or over other columns of its table, without its condition, as an earlier
    // build made it: the conversion makes it again), the engine's counter (with no count) and the
    // statistics of ANALYZE (of the file's own tables and indexes). Otherwise the answer says the
    // first object, or row of the layer's or the engine's tables, that is off, and how.
    Verdict hasOwnSchema(const OwnSchema& own) const;

    // Whether no row of the layer's own tables and the engine's is larger than a connection that
    // checks a file reads whole (the layer and the engine write none): asked first on such a
    // connection, before anything reads those tables. Otherwise the first such row, judged without
    // reading it whole: a saved query by its name and what of it is larger than the layer stores.
    Verdict hasSmallOwnRows() const;

    // Whether the file's header is one the layer relies on, asked on a connection opened for
    // writing: texts kept in UTF-8, which the checks of every text column count over its bytes (in
    // UTF-16 a text of twice the size passes, and a sound one of full-width characters is
    // refused), and a file the engine writes (a header of a later engine's write version makes it
    // read the file only). The rest of the header is the engine's own: the page size and the
    // cipher's reserve a file must have to open at all, the journal mode (useRollbackJournal),
    // the auto-vacuum, user version and application id that nothing reads.
    Verdict hasOwnHeader() const;
    // Whether every row of the tables given is one a build could have written into the table as the
    // file keeps it (in the statement of the file's format, or of another a build made a run-time
    // table in): no Null where a listed index holds the column, nothing a column's check refuses (a
    // tool can turn the checks off, and the engine's integrity check looks at none), no date the
    // program does not read, nothing else the fields' `written` or the table's own rules rule out.
    // One pass over each table;
    // a second over a table that holds such a row finds the first, to say where it is (by its code,
    // the one field of a unique index, where that reads whole; else by its row number) and what is
    // wrong. On a connection that checks a file, a row too large to read whole (a picture, a long
    // memo, or a value larger than its column) is judged a value at a time, and the pass goes on
    // after it.
    Verdict hasOwnRows(const QList<TableDef>& tables) const;
    // Takes the file out of WAL mode into the layer's rollback journal (a backup copies the one
    // file, and a -wal left beside a data file is played into whatever file takes its name); true
    // when it changed the file. Only on a connection opened for writing, alone on the file.
    bool useRollbackJournal();
    // Drops the statistics a tool's ANALYZE left (sqlite_stat1): the program never makes them, and
    // plans made from them are the tool's. Only on a connection opened for writing.
    void dropStatistics();

    // Encrypts the whole file under another key at once (the file keeps its salt). Not inside a
    // transaction.
    void changeKey(const QString& key);

    // The highest row number of a table (about its rows, read at once; 0 when it has none), for
    // the size of work such as a conversion.
    long long lastRowNumber(const QString& table) const;

    // A Long binary value of the table's first row (in the order rows were added), read only where
    // it takes at most `mostBytes`: the engine tells its size from the row's record, reading none
    // of its bytes, and no other row or field is read. Null where the table has no row, or the
    // value is Null or larger.
    Value firstRowBytes(const QString& table, const QString& field, long long mostBytes) const;

    // While set, `tick` runs every so often inside the engine's work on this connection (a long
    // statement too), so that a window can show its progress. It must not use the connection.
    void setProgressHandler(std::function<void()> tick);

    // Tables, as listed in the file (creation order), and their definitions.
    QStringList tableNames() const;
    TableDef tableDef(const QString& table) const;  // 3265 when missing
    void createTable(const TableDef& def);
    void dropTable(const QString& table);           // 3376 when missing

    // An index the catalogue does not list, made when the file lacks it: it only speeds up
    // statements on the table (tableDef, Seek and the table's index order know nothing of it).
    // Its file name is "<table>.<name>"; the fields keep their columns' text order. With rows,
    // a condition in the file's own SQL, it holds only the rows that meet it, and serves only
    // statements whose conditions include that very one as the layer writes it in the file.
    // One of that name with other fields or another condition is made again.
    void ensureUnlistedIndex(const QString& table, const QString& name, const QStringList& fields,
                             const QString& rows = QString());
    bool hasUnlistedIndex(const QString& table, const QString& name) const;
    // Whether the file has it with these very fields, in this order, and this condition.
    bool hasUnlistedIndex(const QString& table, const QString& name, const QStringList& fields,
                          const QString& rows) const;

    // A table-type recordset: positioned at its first row; set an index for Seek and for moving
    // in the index's order.
    Recordset openTable(const QString& table);
    // A dynaset over a saved query (by name, with its stored values), a table (by name) or a
    // statement with its parameter values. Its rows are read at once and held.
    Recordset openRecordset(const QString& source, const Params& params = {});
    // The same with only the named fields of each row (3265 for a name the source lacks), in the
    // source's order of its fields; the rows and their order are the source's.
    Recordset openRecordset(const QString& source, const Params& params, const QStringList& fields);

    // What openRecordset runs in the file for a SELECT with these values: for benchmarks and
    // diagnostics that put the same statement to the raw engine.
    FileStatement fileStatement(const QString& statement, const Params& params = {}) const;

    // Runs an action statement or the run-time DDL; returns the number of rows it touched.
    long long execute(const QString& statement, const Params& params = {},
                      ExecOption option = ExecOption::None);

    // Saved queries, kept in the file with the values they were stored with: a SELECT (3219) with
    // a value for each parameter, under a name no saved query or table has (3012). One is run
    // only as such; other text in the file raises 3219 and runs nothing.
    void createQueryDef(const QString& name, const QString& statement, const Params& params = {});
    void deleteQueryDef(const QString& name);  // 3265 when missing
    // Every saved query of the file goes, as it is stored: one whose name does not read back (not
    // UTF-8, not text) too.
    void deleteQueryDefs();
    QStringList queryDefNames() const;
    QueryDef queryDef(const QString& name) const;  // 3265 when missing

    // One transaction at a time (a second begin raises 3003). Closing the database rolls back
    // an open one.
    void beginTrans();
    void commitTrans();
    void rollback();
    bool inTransaction() const;

private:
    explicit Database(std::shared_ptr<Connection> c);
    Connection& conn() const;

    std::shared_ptr<Connection> c_;
};

}  // namespace ms::dao
