#pragma once

// The layer's own use of a prepared statement; not for the windows.

#include "store/dao/Connection.h"
#include "store/dao/TableDef.h"
#include "store/dao/Value.h"

#include <QByteArray>
#include <QString>

struct sqlite3_stmt;

namespace ms::dao {

// A cached statement in use: bound, stepped and reset when it goes out of scope, so no read
// stays open between two calls of the layer.
class PreparedStatement
{
public:
    enum class Cache { Use, Bypass };
    // Bypass for statements that read every row at once: in SQLite 3.15 a reused statement
    // that sorts or groups runs slower than a fresh one, and slower at each reuse.
    PreparedStatement(Connection& c, const QByteArray& sql, Cache cache = Cache::Use);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    void bind(int index, const Value& v, FieldType type, bool typed = true) { c_.bind(s_, index, v, type, typed); }
    void bindInt64(int index, long long v);
    void bindText(int index, const QString& text);
    // True while there is a row; raises on failure.
    bool step();
    Value column(int i, FieldType type, bool typed = true) const { return Connection::column(s_, i, type, typed); }
    long long columnInt64(int i) const;
    QString columnText(int i) const;
    int columnCount() const;
    sqlite3_stmt* handle() const { return s_; }

private:
    Connection& c_;
    sqlite3_stmt* s_;
    bool owned_ = false;
};

}  // namespace ms::dao
