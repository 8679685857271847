#include "store/dao/Connection.h"
#include "store/dao/PreparedStatement.h"

#include "core/RuntimeError.h"
#include "store/dao/DaoError.h"
#include "store/dao/Database.h"
#include "store/dao/KeyDerivation.h"
#include "store/dao/LargeRows.h"
#include "store/dao/QueryParameters.h"
#include "store/dao/SqlFunctions.h"
#include "store/dao/ZhCollation.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <QHash>

#include <algorithm>
#include <atomic>
#include <limits>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <mutex>

namespace ms::dao {

namespace {

constexpr int kBusyTimeoutMs = 5000;
// Every page read is decrypted: a report over a large table must not evict and decrypt the same
// pages again and again. The cache only grows as far as a statement needs.
constexpr int kCacheBytes = 64 << 20;

std::atomic<bool> g_cipherChecked{false};

// The open connections of the process, by the canonical path of their file.
std::mutex g_openMutex;
QHash<QString, int> g_open;

// The engine's own allocator, which the layer's wraps. Each block it hands the engine starts with a
// header naming the account it is charged to (none outside a bound), so that a free credits the
// account that was charged, on whatever thread it comes, and the sizes counted are the allocator's
// own.
sqlite3_mem_methods g_engineMemory{};
constexpr int kHeader = 8;  // the engine wants blocks aligned to 8 bytes
static_assert(sizeof(void*) <= kHeader);

}  // namespace

// What the engine holds for the work of one thread under an EngineMemoryBound. `held` carries
// `kAlive` while the bound lives: the account goes when the bound has gone and the last block
// charged to it is freed, whichever comes last.
struct EngineMemoryBound::Account
{
    static constexpr long long kAlive = 1LL << 62;
    explicit Account(long long b) : bound(b) {}

    std::atomic<long long> held{kAlive};
    std::atomic<long long> peak{0};
    std::atomic<bool> refused{false};
    const long long bound;

    // Whether `bytes` more keep it within its bound; a refusal is remembered.
    bool admits(long long bytes)
    {
        if (held.load(std::memory_order_relaxed) - kAlive + bytes <= bound)
            return true;
        refused.store(true, std::memory_order_relaxed);
        return false;
    }
    void charge(long long bytes)
    {
        const long long now = held.fetch_add(bytes, std::memory_order_relaxed) + bytes - kAlive;
        for (long long p = peak.load(std::memory_order_relaxed);
             now > p && !peak.compare_exchange_weak(p, now, std::memory_order_relaxed);) {
        }
    }
    // Gives back what was charged; the last give-back ends the account.
    static void credit(Account* a, long long bytes)
    {
        if (a->held.fetch_sub(bytes, std::memory_order_acq_rel) == bytes)
            delete a;
    }
};

namespace {

thread_local EngineMemoryBound::Account* t_account = nullptr;

using Account = EngineMemoryBound::Account;

Account*& accountOf(void* block) { return *static_cast<Account**>(block); }
void* blockOf(void* p) { return static_cast<char*>(p) - kHeader; }
void* userOf(void* block) { return static_cast<char*>(block) + kHeader; }

void* accountedMalloc(int bytes)
{
    if (bytes <= 0 || bytes > std::numeric_limits<int>::max() - kHeader)
        return nullptr;
    Account* a = t_account;
    if (a && !a->admits(g_engineMemory.xRoundup(bytes + kHeader)))
        return nullptr;
    void* block = g_engineMemory.xMalloc(bytes + kHeader);
    if (!block)
        return nullptr;
    accountOf(block) = a;
    if (a)
        a->charge(g_engineMemory.xSize(block));
    return userOf(block);
}

void accountedFree(void* p)
{
    if (!p)
        return;
    void* block = blockOf(p);
    Account* a = accountOf(block);
    const long long size = a ? g_engineMemory.xSize(block) : 0;
    g_engineMemory.xFree(block);
    if (a)
        Account::credit(a, size);
}

void* accountedRealloc(void* p, int bytes)
{
    if (!p)
        return accountedMalloc(bytes);
    if (bytes <= 0 || bytes > std::numeric_limits<int>::max() - kHeader)
        return nullptr;
    void* block = blockOf(p);
    Account* a = accountOf(block);
    if (!a) {
        void* grown = g_engineMemory.xRealloc(block, bytes + kHeader);
        return grown ? userOf(grown) : nullptr;
    }
    // The block stays charged to its account; only the thread that account is for is held to it.
    const long long before = g_engineMemory.xSize(block);
    const long long after = g_engineMemory.xRoundup(bytes + kHeader);
    if (a == t_account && after > before && !a->admits(after - before))
        return nullptr;
    void* grown = g_engineMemory.xRealloc(block, bytes + kHeader);
    if (!grown)
        return nullptr;
    const long long size = g_engineMemory.xSize(grown);
    if (size >= before)
        a->charge(size - before);
    else
        Account::credit(a, before - size);
    return userOf(grown);
}

int accountedSize(void* p) { return p ? g_engineMemory.xSize(blockOf(p)) - kHeader : 0; }

int accountedRoundup(int bytes)
{
    if (bytes > std::numeric_limits<int>::max() - 2 * kHeader)
        return bytes;
    return g_engineMemory.xRoundup(bytes + kHeader) - kHeader;
}

// Installed as the program starts: the engine takes an allocator only before its first use.
const bool g_allocatorInstalled = [] {
    if (sqlite3_config(SQLITE_CONFIG_GETMALLOC, &g_engineMemory) != SQLITE_OK || !g_engineMemory.xMalloc)
        return false;
    sqlite3_mem_methods accounted = g_engineMemory;
    accounted.xMalloc = &accountedMalloc;
    accounted.xFree = &accountedFree;
    accounted.xRealloc = &accountedRealloc;
    accounted.xSize = &accountedSize;
    accounted.xRoundup = &accountedRoundup;
    return sqlite3_config(SQLITE_CONFIG_MALLOC, &accounted) == SQLITE_OK;
}();

// A drive without room. The engine says so where a write fails, but where it extends the shared
// memory of a file in WAL mode (even to read it) it answers an I/O error, with the system's number.
bool noRoom(sqlite3* db, int rc)
{
    if ((rc & 0xff) == SQLITE_FULL)
        return true;
    if ((rc & 0xff) != SQLITE_IOERR || !db)
        return false;
    const int error = sqlite3_system_errno(db);
    return error == ENOSPC || error == EDQUOT;
}

QString canonical(const QString& path)
{
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? QFileInfo(path).absoluteFilePath() : c;
}

FieldDef parseDeclared(const QString& name, const QString& declared)
{
    FieldDef f;
    f.name = name;
    const QString t = declared.trimmed().toUpper();
    if (t.startsWith(QLatin1String("TEXT("))) {
        f.type = FieldType::Text;
        f.size = t.mid(5, t.size() - 6).toInt();
    } else if (t == QStringLiteral("LONGTEXT")) {
        f.type = FieldType::Memo;
    } else if (t == QStringLiteral("CURRENCY")) {
        f.type = FieldType::Currency;
    } else if (t == QStringLiteral("DATETIME")) {
        f.type = FieldType::Date;
    } else if (t == QStringLiteral("LONGBINARY")) {
        f.type = FieldType::Binary;
    } else if (t == QStringLiteral("SMALLINT")) {
        f.type = FieldType::Integer;
    } else {
        f.type = FieldType::Memo;
    }
    return f;
}

}  // namespace

QString QuoteName(const QString& name)
{
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

QByteArray QueriesTableSql(const QString& table, int format)
{
    return ("CREATE TABLE " + QuoteName(table) + " (\"name\" TEXT NOT NULL COLLATE "
            + (format == 1 ? QStringLiteral("ZH") : QStringLiteral("NOCASE"))
            + " UNIQUE, \"sql\" TEXT NOT NULL, \"params\" BLOB)")
        .toUtf8();
}

bool IsHiddenName(const QString& name)
{
    return name.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive)
           || name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

void CheckCipherAnswer(const QByteArray& cipherVersion)
{
    if (cipherVersion.trimmed().isEmpty())
        Raise(err::NoCipherEngine);
}

// ---------------------------------------------------------------- opening

Connection::~Connection() { close(); }

void Connection::close() noexcept
{
    if (!db_)
        return;
    for (auto& [sql, stmt] : statements_)
        sqlite3_finalize(stmt);
    statements_.clear();
    if (transactionDepth > 0)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    transactionDepth = 0;
    sqlite3_close_v2(db_);
    db_ = nullptr;
    if (!countedAs_.isEmpty()) {
        const std::lock_guard lock(g_openMutex);
        if (--g_open[countedAs_] <= 0)
            g_open.remove(countedAs_);
        countedAs_.clear();
    }
    tables_.clear();
    translations_.clear();
}

void Connection::requireOpen() const
{
    if (!db_)
        Raise(err::ObjectClosed);
}

void Connection::openFile(const QString& path, int flags, bool checkRows)
{
    path_ = path;
    const QByteArray native = QFile::encodeName(path);
    const int rc = sqlite3_open_v2(native.constData(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        if (db_)
            sqlite3_close_v2(db_);
        db_ = nullptr;
        Raise(rc == SQLITE_NOMEM ? err::OutOfMemory : err::CannotOpen, path);
    }
    // Before the first statement: the engine reads the file's schema and statistics then.
    checkRows_ = checkRows;
    if (checkRows)
        sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, CheckedRowBytes);
    countedAs_ = canonical(path);
    {
        const std::lock_guard lock(g_openMutex);
        ++g_open[countedAs_];
    }
    if (!g_cipherChecked.load()) {
        sqlite3_stmt* s = nullptr;
        QByteArray answer;
        if (sqlite3_prepare_v2(db_, "PRAGMA cipher_version", -1, &s, nullptr) == SQLITE_OK
            && sqlite3_step(s) == SQLITE_ROW)
            answer = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
        if (answer.trimmed().isEmpty())
            close();
        CheckCipherAnswer(answer);
        g_cipherChecked = true;
    }
}

void Connection::applyKey(const QByteArray& rawKey, const QByteArray& salt)
{
    // The raw key (and at creation the salt) as SQLCipher's x'...' blob: no derivation here.
    QByteArray material = "x'" + rawKey.toHex() + salt.toHex() + "'";
    const int rc = sqlite3_key(db_, material.constData(), int(material.size()));
    Wipe(material);
    if (rc != SQLITE_OK)
        fail(rc);
    exec(QByteArray("PRAGMA cipher_page_size = " + QByteArray::number(PageSize)).constData());
}

void Connection::setUp(int cacheBytes)
{
    RegisterZhCollation(db_);
    RegisterSqlFunctions(db_);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // The first statement: the engine reads the file's schema here, each entry of its list whole.
    const QByteArray first = "PRAGMA cache_size = -" + QByteArray::number(cacheBytes >> 10);
    int rc = sqlite3_exec(db_, first.constData(), nullptr, nullptr, nullptr);
    // An entry larger than a row a check reads (a name of hundreds of thousands of characters is
    // three times in a table's): the engine parses the schema whole anyway, within the bound on all it
    // holds, which says where the entry is more than that can hold.
    if (rc == SQLITE_TOOBIG && checkRows_ && EngineMemoryBound::onThisThread() > 0) {
        const WholeRows whole(*this);
        rc = sqlite3_exec(db_, first.constData(), nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK)
        fail(rc);
}

int Connection::openCount(const QString& path)
{
    const std::lock_guard lock(g_openMutex);
    return g_open.value(canonical(path));
}

namespace {

// A check's page cache: four fifths of the memory its engine may take (at most the cache of every
// other connection), the rest left to the schema, the statements and the integrity check, which the
// pages a pass reads must not crowd out.
int checkedCacheBytes()
{
    const long long bound = EngineMemoryBound::onThisThread();
    return bound > 0 ? int(std::min<long long>(bound - bound / 5, kCacheBytes)) : kCacheBytes;
}

// The salt at the start of an encrypted file.
QByteArray saltOf(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        Raise(err::FileNotFound, path);
    QByteArray salt;
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            Raise(err::CannotOpen, path);
        salt = f.read(SaltSize);
    }
    if (salt.size() < SaltSize || salt.startsWith(QByteArrayLiteral("SQLite format 3")))
        Raise(err::NotADatabase, path);
    return salt;
}

}  // namespace

void Connection::rekey(const QString& passphrase)
{
    requireOpen();
    QByteArray key = DeriveRawKey(passphrase, saltOf(path_));
    QByteArray material = "x'" + key.toHex() + "'";
    Wipe(key);
    const int rc = sqlite3_rekey(db_, material.constData(), int(material.size()));
    Wipe(material);
    if (rc != SQLITE_OK)
        fail(rc);
}

std::shared_ptr<Connection> Connection::open(const QString& path, const QString& passphrase, Access access)
{
    QByteArray key = DeriveRawKey(passphrase, saltOf(path));

    std::shared_ptr<Connection> c(new Connection);
    c->openFile(path, access == Access::ReadWrite ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY,
                access == Access::Check);
    c->applyKey(key, QByteArray());
    Wipe(key);
    c->setUp(access == Access::Check ? checkedCacheBytes() : kCacheBytes);
    {
        // Its few rows read in turn, not searched for by a key of any size the file holds.
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(c->db_, "SELECT value FROM MSysInfo NOT INDEXED WHERE name = 'locale'", -1, &s,
                                    nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(s);
            // A row too large to read whole: the check of the file says which.
            if (rc == SQLITE_TOOBIG && access == Access::Check)
                rc = SQLITE_ROW;
        }
        const int ext = sqlite3_extended_errcode(c->db_);
        sqlite3_finalize(s);
        if (rc != SQLITE_ROW) {
            const bool full = noRoom(c->db_, rc);
            c->close();
            if (full)
                Raise(err::DiskFull);
            // The engine parses the file's whole schema at its first read.
            if (rc == SQLITE_NOMEM)
                Raise(err::OutOfMemory);
            if (rc == SQLITE_NOTADB || ext == SQLITE_NOTADB)
                Raise(err::WrongPassword);
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                Raise(err::Locked);
            Raise(err::NotADatabase, path);
        }
    }
    return c;
}

std::shared_ptr<Connection> Connection::create(const QString& path, const QString& passphrase,
                                               const QString& locale)
{
    if (QFileInfo::exists(path))
        Raise(err::DatabaseExists, path);
    // Made readable by its user only before anything is written to it; the engine's journal
    // files take the file's mode.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        Raise(errno == EEXIST ? err::DatabaseExists : err::CannotOpen, path);
    ::close(fd);
    const QByteArray salt = RandomBytes(SaltSize);
    QByteArray key = DeriveRawKey(passphrase, salt);
    std::shared_ptr<Connection> c(new Connection);
    c->openFile(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, false);
    c->applyKey(key, salt);
    Wipe(key);
    c->setUp(kCacheBytes);
    c->exec("BEGIN");
    try {
        c->exec(InfoTableSql);
        c->exec(IndexesTableSql);
        c->exec(QueriesTableSql().constData());
        {
            PreparedStatement s(*c, "INSERT INTO \"MSysInfo\" VALUES ('locale', ?1)");
            s.bindText(1, locale);
            s.step();
        }
        {
            PreparedStatement s(*c, "INSERT INTO \"MSysInfo\" VALUES ('format', ?1)");
            s.bindInt64(1, FileFormat);
            s.step();
        }
        c->exec("COMMIT");
    } catch (...) {
        sqlite3_exec(c->db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return c;
}

// ---------------------------------------------------------------- statements

sqlite3_stmt* Connection::prepare(const QByteArray& sql)
{
    requireOpen();
    const std::string key(sql.constData(), size_t(sql.size()));
    auto it = statements_.find(key);
    if (it != statements_.end())
        return it->second;
    sqlite3_stmt* s = nullptr;
    const int rc = sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &s, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(s);
        fail(rc);
    }
    statements_.emplace(key, s);
    return s;
}

void Connection::exec(const char* sql)
{
    requireOpen();
    char* msg = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &msg);
    sqlite3_free(msg);
    if (rc != SQLITE_OK)
        fail(rc);
}

void Connection::fail(int rc) const
{
    const int ext = db_ ? sqlite3_extended_errcode(db_) : rc;
    const QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString();
    switch (rc & 0xff) {
    case SQLITE_CONSTRAINT: {
        const QString detail = msg.section(u':', 1).trimmed();
        if (ext == SQLITE_CONSTRAINT_CHECK) {
            static const QRegularExpression named(QStringLiteral("^ms(\\d+)_(.*)$"));
            const auto m = named.match(detail);
            if (m.hasMatch())
                Raise(m.captured(1).toInt(), m.captured(2));
        }
        if (ext == SQLITE_CONSTRAINT_NOTNULL)
            Raise(err::NullInIndex, detail.section(u'.', 1));
        if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY) {
            const QString table = detail.section(u'.', 0, 0);
            QString fields = detail;
            fields.replace(table + u'.', QString());
            Raise(err::DuplicateKey, table, fields);
        }
        Raise(err::DuplicateKey, detail, QString());
    }
    case SQLITE_BUSY:
    case SQLITE_LOCKED: Raise(err::Locked);
    case SQLITE_NOTADB: Raise(err::WrongPassword);
    case SQLITE_NOMEM: Raise(err::OutOfMemory);
    case SQLITE_FULL:
    case SQLITE_IOERR: Raise(noRoom(db_, rc) ? err::DiskFull : err::DiskError);
    case SQLITE_READONLY: Raise(err::ReadOnly);
    case SQLITE_CORRUPT: Raise(err::NotADatabase, path_);
    case SQLITE_CANTOPEN:
    case SQLITE_PERM: Raise(err::CannotOpen, path_);
    case SQLITE_ERROR:
        if (msg.startsWith(QLatin1String("ms:"))) {
            const int number = msg.section(u':', 1, 1).toInt();
            throw DaoError(number, msg.section(u':', 2));
        }
        if (msg.contains(QLatin1String("integer overflow")))
            raiseOverflow();
        // The engine's own bounds on a statement ("parser stack overflow", "too many columns in
        // result set", "at most 64 tables in a join"): its parser nests less deep than the layer's.
        for (const char* bound : {"parser stack overflow", "Expression tree is too large", "too many ", "at most "})
            if (msg.startsWith(QLatin1String(bound)))
                Raise(err::QueryTooComplex);
        break;
    default: break;
    }
    Raise(err::ReservedError, msg);
}

Value Connection::storageValue(const Value& v, FieldType type, bool typed)
{
    if (v.isNull())
        return v;
    auto date = [](const Value& d) {
        QByteArray t;
        if (d.kind() == Value::Kind::DateTime)
            t = StoredDateText(d.datePart(), d.secondsOfDay());
        else {
            const QDateTime dt = d.toDateTime();
            t = StoredDateText(dt.date(), dt.time().msecsSinceStartOfDay() / 1000);
        }
        if (t.isEmpty())
            raiseOverflow();
        return Value(QString::fromLatin1(t));
    };
    if (!typed) {
        switch (v.kind()) {
        case Value::Kind::Text:
        case Value::Kind::Binary:
        case Value::Kind::Long:
        case Value::Kind::Null: return v;
        case Value::Kind::Currency: return Value(static_cast<long long>(v.toCurrency().raw()));
        case Value::Kind::DateTime: return date(v);
        case Value::Kind::Integer: return Value(static_cast<long long>(v.toLong()));
        }
        return Value();
    }
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo: return v.kind() == Value::Kind::Text ? v : Value(v.toText());
    case FieldType::Currency: return Value(static_cast<long long>(v.toCurrency().raw()));
    case FieldType::Date: return date(v);
    case FieldType::Integer:
    case FieldType::Long: return v.kind() == Value::Kind::Long ? v : Value(static_cast<long long>(v.toLong()));
    case FieldType::Binary: return v.kind() == Value::Kind::Binary ? v : Value(v.toBinary());
    }
    return Value();
}

void Connection::bindStorage(sqlite3_stmt* stmt, int index, const Value& v)
{
    // A text or bytes past the length the engine holds would stand as a Null, with no word.
    const auto bound = [](int rc) {
        if (rc == SQLITE_NOMEM)
            Raise(err::OutOfMemory);
        if (rc != SQLITE_OK)
            Raise(err::ReservedError, QString::fromUtf8(sqlite3_errstr(rc)));
    };
    const auto length = [&bound](qsizetype bytes) {
        if (bytes > std::numeric_limits<int>::max())
            bound(SQLITE_TOOBIG);
        return int(bytes);
    };
    switch (v.kind()) {
    case Value::Kind::Text: {
        const QByteArray u = v.toText().toUtf8();
        bound(sqlite3_bind_text(stmt, index, u.constData(), length(u.size()), SQLITE_TRANSIENT));
        return;
    }
    case Value::Kind::Long: bound(sqlite3_bind_int64(stmt, index, v.toLong())); return;
    case Value::Kind::Binary: {
        const QByteArray b = v.toBinary();
        bound(sqlite3_bind_blob(stmt, index, b.isNull() ? "" : b.constData(), length(b.size()), SQLITE_TRANSIENT));
        return;
    }
    default: bound(sqlite3_bind_null(stmt, index)); return;
    }
}

void Connection::bind(sqlite3_stmt* stmt, int index, const Value& v, FieldType type, bool typed)
{
    bindStorage(stmt, index, storageValue(v, type, typed));
}

Value Connection::column(sqlite3_stmt* stmt, int i, FieldType type, bool typed)
{
    const int storage = sqlite3_column_type(stmt, i);
    if (storage == SQLITE_NULL)
        return Value();
    auto text = [&] {
        const char* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        return QString::fromUtf8(p, sqlite3_column_bytes(stmt, i));
    };
    auto blob = [&] {
        const char* p = static_cast<const char*>(sqlite3_column_blob(stmt, i));
        return QByteArray(p, sqlite3_column_bytes(stmt, i));
    };
    if (!typed) {
        switch (storage) {
        case SQLITE_INTEGER: return Value(static_cast<long long>(sqlite3_column_int64(stmt, i)));
        case SQLITE_TEXT: return Value(text());
        case SQLITE_BLOB: return Value(blob());
        default: {
            // A real number only comes from arithmetic that left the whole numbers.
            const auto c = Currency::parse(QString::number(sqlite3_column_double(stmt, i), 'g', 17));
            if (!c)
                raiseOverflow();
            return Value(*c);
        }
        }
    }
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo: return Value(text());
    case FieldType::Currency:
        if (storage == SQLITE_INTEGER)
            return Value(Currency::fromRaw(sqlite3_column_int64(stmt, i)));
        if (storage == SQLITE_FLOAT)
            raiseOverflow();
        raiseTypeMismatch();
    case FieldType::Date: {
        QDate d;
        int secs = 0;
        const char* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        if (!ParseStoredDate(p, sqlite3_column_bytes(stmt, i), d, secs))
            raiseTypeMismatch();
        return Value::dateTime(d, secs);
    }
    case FieldType::Binary: return Value(blob());
    case FieldType::Integer: {
        const long long v = sqlite3_column_int64(stmt, i);
        if (v >= -32768 && v <= 32767)
            return Value::integer(int(v));
        return Value(v);
    }
    case FieldType::Long: return Value(static_cast<long long>(sqlite3_column_int64(stmt, i)));
    }
    return Value();
}

// ---------------------------------------------------------------- catalogue

std::unique_ptr<TableInfo> Connection::loadTable(const QString& name)
{
    if (IsHiddenName(name))
        return nullptr;
    QString real;
    {
        PreparedStatement q(*this, "SELECT name FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?1)");
        q.bindText(1, name);
        if (!q.step())
            return nullptr;
        real = q.columnText(0);
    }
    if (IsHiddenName(real))
        return nullptr;
    auto info = std::make_unique<TableInfo>();
    info->def.name = real;
    {
        PreparedStatement q(*this, ("PRAGMA table_info(" + QuoteName(real) + ")").toUtf8());
        while (q.step())
            info->def.fields << parseDeclared(q.columnText(1), q.columnText(2));
    }
    struct Ix
    {
        IndexDef def;
        QString physical;
    };
    std::vector<Ix> indexes;
    {
        PreparedStatement q(*this, "SELECT name, physical, required, isunique, clustered FROM \"MSysIndexes\" "
                           "WHERE tbl = ?1 ORDER BY seq");
        q.bindText(1, real);
        while (q.step()) {
            Ix ix;
            ix.def.name = q.columnText(0);
            ix.physical = q.columnText(1);
            ix.def.required = q.columnInt64(2) != 0;
            ix.def.unique = q.columnInt64(3) != 0;
            ix.def.clustered = q.columnInt64(4) != 0;
            indexes.push_back(ix);
        }
    }
    for (Ix& ix : indexes) {
        PreparedStatement q(*this, ("PRAGMA index_info(" + QuoteName(ix.physical) + ")").toUtf8());
        while (q.step())
            ix.def.fields << q.columnText(2);
        info->def.indexes << ix.def;
        info->physicalIndexes << ix.physical;
    }
    // The condition of a partial index as the layer writes "trim(column) = 'text'".
    static const QRegularExpression trimmedEquals(
        QStringLiteral("\\sWHERE\\s+\\(trim\\(\"((?:[^\"]|\"\")+)\"\\) COLLATE NOCASE\\) = "
                       "\\('((?:[^']|'')*)' COLLATE NOCASE\\)\\s*$"));
    QStringList every;
    {
        PreparedStatement q(*this, "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ?1");
        q.bindText(1, real);
        while (q.step()) {
            every << q.columnText(0);
            const auto m = trimmedEquals.match(q.columnText(1));
            if (m.hasMatch())
                info->partialIndexes.push_back({m.captured(1).replace(QStringLiteral("\"\""), QStringLiteral("\"")),
                                                m.captured(2).replace(QStringLiteral("''"), QStringLiteral("'"))});
        }
    }
    for (const QString& index : every) {
        PreparedStatement q(*this, ("PRAGMA index_info(" + QuoteName(index) + ")").toUtf8(), PreparedStatement::Cache::Bypass);
        for (bool lead = true; q.step(); lead = false) {
            const QString column = q.columnText(2);
            if (lead)
                info->indexLeads << column;
            if (!info->indexedColumns.contains(column, Qt::CaseInsensitive))
                info->indexedColumns << column;
        }
    }
    return info;
}

const TableInfo* Connection::tableInfo(const QString& name)
{
    requireOpen();
    const QString key = name.toLower();
    auto it = tables_.find(key);
    if (it != tables_.end())
        return it->get();
    std::unique_ptr<TableInfo> loaded = loadTable(name);
    if (!loaded)
        return nullptr;  // not remembered: another connection may make it
    auto shared = std::shared_ptr<TableInfo>(std::move(loaded));
    tables_.insert(key, shared);
    return shared.get();
}

const TableDef* Connection::findTable(const QString& name)
{
    const TableInfo* t = tableInfo(name);
    return t ? &t->def : nullptr;
}

std::vector<Catalogue::TrimmedEquals> Connection::partialIndexes(const QString& table)
{
    const TableInfo* t = tableInfo(table);
    return t ? t->partialIndexes : std::vector<TrimmedEquals>();
}

bool Connection::indexLeadsWith(const QString& table, const QString& column)
{
    const TableInfo* t = tableInfo(table);
    return t && t->indexLeads.contains(column, Qt::CaseInsensitive);
}

QStringList Connection::tableNames()
{
    QStringList names;
    PreparedStatement q(*this, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid");
    while (q.step()) {
        const QString n = q.columnText(0);
        if (!IsHiddenName(n))
            names << n;
    }
    return names;
}

int Connection::fileFormat()
{
    // Builds write the number as a text of digits: "4x" or the bytes of "4" are no format, not 4.
    // Read past the index: a search of it would load a crafted key whole.
    PreparedStatement q(*this, "SELECT typeof(value) = 'text' AND value GLOB '[0-9]*' AND value NOT GLOB '*[^0-9]*', "
                               "value FROM \"MSysInfo\" NOT INDEXED WHERE name = 'format'");
    if (!q.step())
        return 1;
    return q.columnInt64(0) == 1 ? int(std::min(q.columnInt64(1), (long long)std::numeric_limits<int>::max())) : 0;
}

void Connection::catalogueChanged()
{
    tables_.clear();
    translations_.clear();
}

void Connection::setProgressHandler(std::function<void()> tick)
{
    requireOpen();
    progress_ = std::move(tick);
    if (!progress_) {
        sqlite3_progress_handler(db_, 0, nullptr, nullptr);
        return;
    }
    sqlite3_progress_handler(
        db_, 20000,
        [](void* self) {
            // Nothing escapes into the engine, and the work always goes on.
            try {
                static_cast<Connection*>(self)->progress_();
            } catch (...) {
            }
            return 0;
        },
        this);
}

bool Connection::checksRows() const { return checkRows_; }

Connection::WholeRows::WholeRows(Connection& c) : db_(c.handle()), limit_(sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, -1))
{
    sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, std::numeric_limits<int>::max());
}

Connection::WholeRows::~WholeRows() { sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, limit_); }

EngineMemoryBound::EngineMemoryBound(long long bytes) : account_(new Account(bytes)), before_(t_account)
{
    t_account = account_;
}

EngineMemoryBound::~EngineMemoryBound()
{
    t_account = before_;
    Account::credit(account_, Account::kAlive);
}

bool EngineMemoryBound::reached() const { return account_->refused.load(std::memory_order_relaxed); }

long long EngineMemoryBound::held() const { return account_->held.load(std::memory_order_relaxed) - Account::kAlive; }

long long EngineMemoryBound::peak() const { return account_->peak.load(std::memory_order_relaxed); }

bool EngineMemoryBound::inForce() { return g_allocatorInstalled; }

long long EngineMemoryBound::onThisThread() { return t_account ? t_account->bound : 0; }

namespace {

// The file's catalogue as a statement is translated against it: its saved queries those stored
// before a row number, and no more of them expanded than SavedQueriesInAStatement; its tables, and
// those given that it lacks.
class SavedQueriesBefore : public Catalogue
{
public:
    SavedQueriesBefore(Connection& c, long long before, QList<TableDef> lacking = {})
        : c_(c), before_(before), lacking_(std::move(lacking))
    {
    }

    const TableDef* findTable(const QString& name) override
    {
        if (const TableDef* t = c_.findTable(name))
            return t;
        const auto given = std::find_if(lacking_.begin(), lacking_.end(), [&](const TableDef& t) {
            return t.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        return given == lacking_.end() ? nullptr : &*given;
    }
    bool findQuery(const QString& name, QueryDef& query) override
    {
        if (!c_.findQuery(name, query, before_))
            return false;
        if (++expanded_ > SavedQueriesInAStatement)
            Raise(err::QueryTooComplex, QStringLiteral("（选择自其他保存查询的保存查询超过 %1 个）").arg(SavedQueriesInAStatement));
        return true;
    }
    std::vector<TrimmedEquals> partialIndexes(const QString& table) override { return c_.partialIndexes(table); }
    bool indexLeadsWith(const QString& table, const QString& column) override
    {
        return c_.indexLeadsWith(table, column);
    }

private:
    Connection& c_;
    long long before_;
    const QList<TableDef> lacking_;
    int expanded_ = 0;
};

constexpr long long EverySavedQuery = std::numeric_limits<long long>::max();

}  // namespace

Translation Connection::translateAsStoredAt(const QString& statement, long long rowNumber,
                                           const QList<TableDef>& ranTables)
{
    requireOpen();
    SavedQueriesBefore catalogue(*this, rowNumber, ranTables);
    return SqlTranslator::translate(statement, catalogue);
}

std::shared_ptr<const Translation> Connection::translate(const QString& statement)
{
    requireOpen();
    auto it = translations_.find(statement);
    if (it != translations_.end())
        return *it;
    SavedQueriesBefore catalogue(*this, EverySavedQuery);
    auto t = std::make_shared<const Translation>(SqlTranslator::translate(statement, catalogue));
    // A statement that selects from saved queries is made again each time: they change.
    if (!t->usesSavedQueries)
        translations_.insert(statement, t);
    return t;
}

}  // namespace ms::dao

namespace ms::dao {

bool Connection::findQuery(const QString& name, QueryDef& query) { return findQuery(name, query, EverySavedQuery); }

bool Connection::findQuery(const QString& name, QueryDef& query, long long before)
{
    PreparedStatement q(*this, "SELECT name, sql, params FROM \"MSysQueries\" WHERE name = ?1 AND rowid < ?2");
    q.bindText(1, name);
    q.bindInt64(2, before);
    const Stepped step = StepWithin(*this, q);
    if (step == Stepped::Done)
        return false;
    if (step == Stepped::TooBig) {
        // A row too large to read whole, on a connection that checks a file: its values judged a
        // piece at a time, for a translation that is judged, never run.
        PreparedStatement at(*this, "SELECT rowid FROM \"MSysQueries\" WHERE name = ?1 AND rowid < ?2");
        at.bindText(1, name);
        at.bindInt64(2, before);
        if (!at.step())
            return false;
        if (!LargeSavedQueryFinding(*this, at.columnInt64(0), query).isEmpty())
            Raise(err::NotADatabase, QStringLiteral("MSysQueries"));
        return true;
    }
    query.name = q.columnText(0);
    query.sql = q.columnText(1);
    const Value blob = q.column(2, FieldType::Binary);
    // Every value answers a "?" of the text.
    query.parameters = DecodeQueryParameters(blob.isNull() ? QByteArray() : blob.toBinary(), query.sql.count(u'?'));
    return true;
}

}  // namespace ms::dao
