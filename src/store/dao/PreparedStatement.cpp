/*
 * Wraps one SQLite statement for a single use by the layer. The constructor borrows the
 * connection's cached statement unless told to bypass the cache or the cached one is already
 * stepping; otherwise it prepares a private statement. The destructor finalizes a private
 * statement, or resets and unbinds a borrowed one so the cache can hand it out again. Binding,
 * stepping and column reads pass straight to SQLite on that one handle.
 */
#include "store/dao/PreparedStatement.h"

#include <sqlite3.h>

namespace ms::dao {

PreparedStatement::PreparedStatement(Connection& c, const QByteArray& sql, Cache cache)
    : c_(c), s_(cache == Cache::Use ? c.prepare(sql) : nullptr)
{
    // A statement already stepping (a nested use) is never shared.
    if (!s_ || sqlite3_stmt_busy(s_)) {
        c.requireOpen();
        sqlite3_stmt* own = nullptr;
        // The statement is prepared with the explicit byte length, so the SQL text need not be
        // NUL-terminated.
        const int rc = sqlite3_prepare_v2(c.handle(), sql.constData(), int(sql.size()), &own, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(own);
            c.fail(rc);
        }
        s_ = own;
        owned_ = true;
    }
}

PreparedStatement::~PreparedStatement()
{
    if (owned_) {
        sqlite3_finalize(s_);
        return;
    }
    if (!c_.isOpen())
        return;  // closing the connection finalized its cached statements
    // Resetting ends any read still open on the cached statement, and clearing bindings keeps old
    // values from leaking into its next user.
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
}

void PreparedStatement::bindInt64(int index, long long v) { sqlite3_bind_int64(s_, index, v); }

void PreparedStatement::bindText(int index, const QString& text)
{
    const QByteArray u = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text, because `u` is freed when this method returns.
    sqlite3_bind_text(s_, index, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

bool PreparedStatement::step()
{
    const int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    c_.fail(rc);
}

long long PreparedStatement::columnInt64(int i) const { return sqlite3_column_int64(s_, i); }

QString PreparedStatement::columnText(int i) const
{
    const char* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, i));
    // The byte count is read after sqlite3_column_text, so it measures the UTF-8 form that pointer
    // holds.
    return QString::fromUtf8(p, sqlite3_column_bytes(s_, i));
}

int PreparedStatement::columnCount() const { return sqlite3_column_count(s_); }

}  // namespace ms::dao
