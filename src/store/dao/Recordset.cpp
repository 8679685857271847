/*
 * Implements Recordset as a handle over one of two kinds of Impl. A dynaset walks a fixed row
 * store held in memory. A table recordset keeps no open cursor: each move runs a fresh LIMIT 1
 * query ordered by the current index and then rowid, keyed on the current row. Impl defaults raise
 * for calls a kind does not support. Recordset forwards each call to its Impl and raises
 * ObjectClosed once it has none. On a table, AddNew or Edit fills a buffer, SetValue marks fields
 * dirty, and Update writes an INSERT, or an UPDATE by rowid.
 */
#include "store/dao/Recordset.h"

#include "core/RuntimeError.h"
#include "store/dao/Connection.h"
#include "store/dao/DaoError.h"
#include "store/dao/PreparedStatement.h"
#include "store/dao/RecordsetImpl.h"

#include <sqlite3.h>

#include <utility>

namespace ms::dao {

// ---------------------------------------------------------------- defaults

QString Recordset::Impl::index() const { Raise(err::NotForThisObject); }
// Index, Seek and the editing calls raise unless a kind overrides them. The dynaset overrides none
// of them, only takeRows, so it stays read-only and has no index.
void Recordset::Impl::setIndex(const QString&) { Raise(err::NotForThisObject); }
void Recordset::Impl::seek(const QString&, const Params&) { Raise(err::NotForThisObject); }
// NoMatch answers false rather than raising, so any kind can be asked.
bool Recordset::Impl::noMatch() const { return false; }
void Recordset::Impl::addNew() { Raise(err::ReadOnly); }
void Recordset::Impl::edit() { Raise(err::ReadOnly); }
void Recordset::Impl::setValue(int, const Value&) { Raise(err::ReadOnly); }
void Recordset::Impl::update() { Raise(err::ReadOnly); }
void Recordset::Impl::cancelUpdate() { Raise(err::ReadOnly); }
void Recordset::Impl::deleteRecord() { Raise(err::ReadOnly); }
void Recordset::Impl::appendChunk(int, const QByteArray&) { Raise(err::ReadOnly); }
RowStore Recordset::Impl::takeRows() { Raise(err::NotForThisObject); }

namespace {

// Valid fields run from 0 to count-1. For example, with 3 fields, field 3 raises ItemNotFound
// carrying "3".
void checkField(int field, int count)
{
    if (field < 0 || field >= count)
        Raise(err::ItemNotFound, QString::number(field));
}

// ---------------------------------------------------------------- dynaset

class DynasetImpl final : public Recordset::Impl
{
public:
    // The rows are one flat, row-major vector: value f of row p sits at p * columns + f.
    DynasetImpl(std::vector<ResultColumn> columns, RowStore rows)
        : cols_(std::move(columns)), rows_(std::move(rows))
    {
        // The row count is derived from the flat size: for example, 12 values over 4 columns give
        // 3 rows. With no columns the count is 0.
        count_ = cols_.empty() ? 0 : static_cast<long long>(rows_.size() / cols_.size());
        // The dynaset opens on the first row, or with both bof and eof set when it has no rows.
        moveFirst();
    }

    Recordset::Type type() const override { return Recordset::Type::Dynaset; }
    void close() override
    {
        // Closing drops the rows. Every later read raises ObjectClosed through checkOpen.
        open_ = false;
        rows_.clear();
    }
    RowStore takeRows() override
    {
        // takeRows moves the rows out and closes the dynaset, so no later read can see the emptied
        // store.
        checkOpen();
        open_ = false;
        return std::exchange(rows_, RowStore());
    }
    bool isOpen() const override { return open_; }
    int fieldCount() const override { return int(cols_.size()); }
    QString fieldName(int f) const override { checkField(f, fieldCount()); return cols_[f].name; }
    FieldType fieldType(int f) const override { checkField(f, fieldCount()); return cols_[f].type; }
    int fieldSize(int f) const override { checkField(f, fieldCount()); return cols_[f].size; }

    Value value(int f) override
    {
        checkOpen();
        checkField(f, fieldCount());
        // Position -1 means before the first row, and count_ means after the last; neither has a
        // value.
        if (bof_ || eof_)
            Raise(err::NoCurrentRecord);
        return rows_.at(size_t(pos_) * cols_.size() + size_t(f));
    }
    bool eof() override { checkOpen(); return eof_; }
    bool bof() override { checkOpen(); return bof_; }
    long long recordCount() override { checkOpen(); return count_; }
    void moveFirst() override { goTo(0); }
    // On an empty dynaset this is goTo(-1), which goTo turns into both bof and eof.
    void moveLast() override { goTo(count_ - 1); }
    void moveNext() override
    {
        checkOpen();
        if (eof_)
            Raise(err::NoCurrentRecord);
        // From bof, MoveNext lands on row 0. For example, with 3 rows at position 2, goTo(3) sets
        // eof with position 3.
        goTo(bof_ ? 0 : pos_ + 1);
    }
    void movePrevious() override
    {
        checkOpen();
        if (bof_)
            Raise(err::NoCurrentRecord);
        // From eof, MovePrevious lands on the last row, mirroring MoveNext.
        goTo(eof_ ? count_ - 1 : pos_ - 1);
    }

private:
    void checkOpen() const
    {
        if (!open_)
            Raise(err::ObjectClosed);
    }
    // goTo clamps its target: below 0 it becomes bof at -1, and at or past the count it becomes
    // eof at count_. Moves never wrap around.
    void goTo(long long p)
    {
        checkOpen();
        if (count_ == 0) {
            bof_ = eof_ = true;
            pos_ = -1;
        } else if (p < 0) {
            bof_ = true;
            eof_ = false;
            pos_ = -1;
        } else if (p >= count_) {
            eof_ = true;
            bof_ = false;
            pos_ = count_;
        } else {
            bof_ = eof_ = false;
            pos_ = p;
        }
    }

    std::vector<ResultColumn> cols_;
    RowStore rows_;
    long long count_ = 0;
    long long pos_ = -1;
    bool bof_ = true, eof_ = true;
    bool open_ = true;
};

// ---------------------------------------------------------------- table

Value convertTo(const Value& v, FieldType t)
{
    // Null stays Null whatever the field's type.
    if (v.isNull())
        return v;
    switch (t) {
    case FieldType::Text:
    // A value that is already text is kept as it is; any other kind is turned into its text.
    case FieldType::Memo: return v.kind() == Value::Kind::Text ? v : Value(v.toText());
    case FieldType::Currency: return Value(v.toCurrency());
    case FieldType::Date: return v.kind() == Value::Kind::DateTime ? v : Value(v.toDateTime());
    case FieldType::Integer: {
        const long long x = v.toLong();
        // Out of range stays as it is: the file refuses it with 3349 at Update.
        return (x >= -32768 && x <= 32767) ? Value::integer(int(x)) : Value(x);
    }
    case FieldType::Long: return Value(static_cast<long long>(v.toLong()));
    case FieldType::Binary: return Value(v.toBinary());
    }
    return v;
}

// Reads the live table row by row, so rows changed between calls are seen. state_ records where
// the recordset stands, and row_ and rowid_ are the key for the next step.
class TableImpl final : public Recordset::Impl
{
public:
    TableImpl(std::shared_ptr<Connection> c, const TableInfo& t) : c_(std::move(c)), t_(t)
    {
        // The table name and column list are quoted once and reused in every statement. The
        // columns follow field order, so after rowid, select column i+1 is field i.
        table_ = QuoteName(t_.def.name);
        QStringList cols;
        for (const FieldDef& f : t_.def.fields)
            cols << QuoteName(f.name);
        columns_ = cols.join(QStringLiteral(", "));
        n_ = t_.def.fields.size();
    }

    Recordset::Type type() const override { return Recordset::Type::Table; }
    // Closing drops this recordset's share of the connection; conn() then raises ObjectClosed.
    void close() override { c_.reset(); }
    bool isOpen() const override { return c_ && c_->isOpen(); }
    int fieldCount() const override { return n_; }
    QString fieldName(int f) const override { checkField(f, n_); return t_.def.fields[f].name; }
    FieldType fieldType(int f) const override { checkField(f, n_); return t_.def.fields[f].type; }
    int fieldSize(int f) const override { checkField(f, n_); return t_.def.fields[f].size; }

    Value value(int f) override
    {
        checkField(f, n_);
        // While editing, values come from the edit buffer, so a value just set reads back before
        // Update. In AddNew that buffer starts with every field Null.
        if (mode_ != Recordset::EditMode::None)
            return buffer_[f];
        // position() reads the first row lazily, on first use after opening or after an index
        // change.
        position();
        if (state_ == State::Deleted)
            Raise(err::RecordDeleted);
        if (state_ != State::Row)
            Raise(err::NoCurrentRecord);
        return row_[f];
    }
    bool eof() override
    {
        position();
        // Eof is true only when no row is current. A deleted current row is neither eof nor bof.
        return state_ == State::None && eof_;
    }
    bool bof() override
    {
        position();
        return state_ == State::None && bof_;
    }
    long long recordCount() override
    {
        // The count is queried on each call, so it reflects rows added or deleted since the table
        // was opened.
        PreparedStatement q(conn(), ("SELECT count(*) FROM " + table_).toUtf8());
        q.step();
        return q.columnInt64(0);
    }
    void moveFirst() override { moveEnd(false); }
    void moveLast() override { moveEnd(true); }
    void moveNext() override { moveStep(true); }
    void movePrevious() override { moveStep(false); }

    QString index() const override { return index_ < 0 ? QString() : t_.def.indexes[index_].name; }
    // Index names match without regard to case. Choosing one drops any pending edit and sets
    // Unset, so the next read starts at the first row in the new order.
    void setIndex(const QString& name) override
    {
        conn();
        for (int i = 0; i < t_.def.indexes.size(); ++i) {
            if (t_.def.indexes[i].name.compare(name, Qt::CaseInsensitive) == 0) {
                index_ = i;
                state_ = State::Unset;
                noMatch_ = false;
                mode_ = Recordset::EditMode::None;
                return;
            }
        }
        Raise(err::NotAnIndex, name);
    }
    void seek(const QString& comparison, const Params& keys) override
    {
        conn();
        if (index_ < 0)
            Raise(err::NoCurrentIndex);
        const IndexDef& ix = t_.def.indexes[index_];
        if (comparison.trimmed() != QStringLiteral("="))
            Raise(err::InvalidArgument, QStringLiteral("（Seek 只支持“=”）"));
        // There must be from one key up to the index's field count. Fewer keys match a leading
        // part of the index.
        if (keys.empty() || int(keys.size()) > ix.fields.size())
            Raise(err::InvalidArgument, QStringLiteral("（键值的个数不对）"));
        QStringList conds;
        for (size_t k = 0; k < keys.size(); ++k)
            conds << QuoteName(ix.fields[int(k)]) + QStringLiteral(" = ?%1").arg(k + 1);
        const QString sql = selectPrefix() + QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY ")
                            + order(false) + QStringLiteral(" LIMIT 1");
        mode_ = Recordset::EditMode::None;
        PreparedStatement q(conn(), sql.toUtf8());
        for (size_t k = 0; k < keys.size(); ++k) {
            const int f = t_.def.fieldIndex(ix.fields[int(k)]);
            // Each key is bound with the type of its own field, so it compares like the stored
            // values.
            q.bind(int(k) + 1, keys[k], t_.def.fields[f].type);
        }
        // A match becomes the current row. With no match, the recordset stands after the last row
        // with noMatch set.
        noMatch_ = !read(q);
        if (noMatch_) {
            state_ = State::None;
            eof_ = true;
            bof_ = false;
        }
    }
    bool noMatch() const override { return noMatch_; }

    void addNew() override
    {
        conn();
        // Every field starts Null and clean, but the INSERT writes all fields, Nulls included.
        buffer_.assign(size_t(n_), Value());
        dirty_.assign(size_t(n_), false);
        mode_ = Recordset::EditMode::AddNew;
    }
    void edit() override
    {
        position();
        if (state_ != State::Row)
            Raise(state_ == State::Deleted ? err::RecordDeleted : err::NoCurrentRecord);
        // Edit copies the current row, and only fields set afterwards are written back.
        buffer_ = row_;
        dirty_.assign(size_t(n_), false);
        mode_ = Recordset::EditMode::Edit;
    }
    void setValue(int f, const Value& v) override
    {
        checkField(f, n_);
        if (mode_ == Recordset::EditMode::None)
            Raise(err::UpdateWithoutEdit);
        // A value is converted when set, so it reads back already in the field's type.
        buffer_[f] = convertTo(v, t_.def.fields[f].type);
        dirty_[f] = true;
    }
    void update() override
    {
        if (mode_ == Recordset::EditMode::None)
            Raise(err::UpdateWithoutEdit);
        if (mode_ == Recordset::EditMode::AddNew) {
            // AddNew inserts all n_ fields, bound as ?1 to ?n. The current row stays where it was.
            QStringList marks;
            for (int i = 0; i < n_; ++i)
                marks << QStringLiteral("?%1").arg(i + 1);
            PreparedStatement q(conn(), QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(table_, columns_, marks.join(QStringLiteral(", ")))
                                    .toUtf8());
            for (int i = 0; i < n_; ++i)
                q.bind(i + 1, buffer_[i], t_.def.fields[i].type);
            q.step();
        } else {
            // Only dirty fields are written. For example, if fields 1 and 3 are dirty, the SQL is
            // SET f1 = ?1, f3 = ?2 WHERE rowid = ?3.
            QStringList sets;
            std::vector<int> changed;
            for (int i = 0; i < n_; ++i)
                if (dirty_[i]) {
                    changed.push_back(i);
                    sets << QuoteName(t_.def.fields[i].name) + QStringLiteral(" = ?%1").arg(changed.size());
                }
            // With nothing changed, no statement runs and the row is not read again.
            if (!changed.empty()) {
                PreparedStatement q(conn(), QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                                        .arg(table_, sets.join(QStringLiteral(", ")))
                                        .arg(changed.size() + 1)
                                        .toUtf8());
                for (size_t k = 0; k < changed.size(); ++k)
                    q.bind(int(k) + 1, buffer_[changed[k]], t_.def.fields[changed[k]].type);
                q.bindInt64(int(changed.size()) + 1, rowid_);
                q.step();
                // Re-reading brings back the values as stored. If the row is gone, the state
                // becomes Deleted.
                reread();
            }
        }
        // These lines run only once the statement has succeeded; if a step raises, the edit mode
        // remains so the caller can cancel.
        mode_ = Recordset::EditMode::None;
        buffer_.clear();
    }
    void cancelUpdate() override
    {
        if (mode_ == Recordset::EditMode::None)
            Raise(err::UpdateWithoutEdit);
        mode_ = Recordset::EditMode::None;
        buffer_.clear();
    }
    void deleteRecord() override
    {
        // A delete first drops any pending edit.
        mode_ = Recordset::EditMode::None;
        position();
        if (state_ != State::Row)
            Raise(state_ == State::Deleted ? err::RecordDeleted : err::NoCurrentRecord);
        PreparedStatement q(conn(), ("DELETE FROM " + table_ + " WHERE rowid = ?1").toUtf8());
        q.bindInt64(1, rowid_);
        q.step();
        // The deleted row stays current: Value and Edit raise RecordDeleted. moveStep still keys
        // on its row_ and rowid_, so MoveNext reaches the row after it.
        state_ = State::Deleted;
    }
    Recordset::EditMode editMode() const override { return mode_; }
    void appendChunk(int f, const QByteArray& chunk) override
    {
        checkField(f, n_);
        if (mode_ == Recordset::EditMode::None)
            Raise(err::UpdateWithoutEdit);
        if (t_.def.fields[f].type != FieldType::Binary)
            Raise(err::NotForThisObject);
        // No longer than the engine holds a value: past that it would be written as Null.
        const long long held = buffer_[f].isNull() ? 0 : buffer_[f].toBinary().size();
        // Passing -1 to sqlite3_limit only reads the engine's length limit, and the bytes already
        // held plus the chunk are measured against it.
        if (held + chunk.size() > sqlite3_limit(conn().handle(), SQLITE_LIMIT_LENGTH, -1))
            Raise(err::ReservedError, QString::fromUtf8(sqlite3_errstr(SQLITE_TOOBIG)));
        buffer_[f].appendBinary(chunk);
        dirty_[f] = true;
    }

private:
    // Unset means nothing has been read since opening or an index change. Row means row_ holds the
    // current row. Deleted means that row was deleted. None means before the first or after the
    // last row, told apart by bof_ and eof_.
    enum class State { Unset, Row, Deleted, None };

    // Every statement goes through here, so any call on a closed recordset or connection raises
    // before SQL runs.
    Connection& conn() const
    {
        if (!c_)
            Raise(err::ObjectClosed);
        c_->requireOpen();
        return *c_;
    }

    QString selectPrefix() const { return QStringLiteral("SELECT rowid, ") + columns_ + QStringLiteral(" FROM ") + table_; }

    bool textField(const QString& field) const
    {
        const FieldType t = t_.def.fields[t_.def.fieldIndex(field)].type;
        return t == FieldType::Text || t == FieldType::Memo;
    }

    // The index's order: texts by their "ZH" sort keys, equal keys in the order rows were added.
    QStringList orderColumns() const
    {
        QStringList cols;
        if (index_ >= 0)
            for (const QString& f : t_.def.indexes[index_].fields)
                cols << (textField(f) ? QStringLiteral("mszh(%1)").arg(QuoteName(f)) : QuoteName(f));
        // Rowid comes last so every order is total, and a step never skips or repeats rows whose
        // index keys are equal.
        cols << QStringLiteral("rowid");
        return cols;
    }

    QString order(bool descending) const
    {
        QStringList cols = orderColumns();
        // Descending order serves MoveLast and backward steps: with LIMIT 1, it yields the last
        // row of the ascending order.
        if (descending)
            for (QString& c : cols)
                c += QStringLiteral(" DESC");
        return cols.join(QStringLiteral(", "));
    }

    bool read(PreparedStatement& q)
    {
        if (!q.step())
            return false;
        // Column 0 is the rowid; fields start at column 1.
        rowid_ = q.columnInt64(0);
        row_.resize(size_t(n_));
        for (int i = 0; i < n_; ++i)
            row_[i] = q.column(i + 1, t_.def.fields[i].type);
        state_ = State::Row;
        return true;
    }

    void reread()
    {
        PreparedStatement q(conn(), (selectPrefix() + QStringLiteral(" WHERE rowid = ?1")).toUtf8());
        q.bindInt64(1, rowid_);
        if (!read(q))
            state_ = State::Deleted;
    }

    void position()
    {
        conn();
        if (state_ == State::Unset)
            moveEnd(false);
    }

    // Goes to the first or last row in the current order. An empty table sets both bof and eof.
    void moveEnd(bool last)
    {
        mode_ = Recordset::EditMode::None;
        noMatch_ = false;
        PreparedStatement q(conn(), (selectPrefix() + QStringLiteral(" ORDER BY ") + order(last) + QStringLiteral(" LIMIT 1")).toUtf8());
        if (!read(q)) {
            state_ = State::None;
            bof_ = eof_ = true;
        }
    }

    void moveStep(bool forward)
    {
        position();
        mode_ = Recordset::EditMode::None;
        // From bof, moving forward reaches the first row, and from eof, moving back reaches the
        // last. The opposite move raises.
        if (state_ == State::None) {
            if (forward ? eof_ : bof_)
                Raise(err::NoCurrentRecord);
            moveEnd(!forward);  // from before the first or after the last
            return;
        }
        const QStringList cols = orderColumns();
        QStringList marks;
        for (int k = 0; k < cols.size(); ++k)
            marks << (cols[k].startsWith(QLatin1String("mszh(")) ? QStringLiteral("mszh(?%1)") : QStringLiteral("?%1")).arg(k + 1);
        const QString sql = selectPrefix() + QStringLiteral(" WHERE (%1) %2 (%3) ORDER BY ")
                                                 .arg(cols.join(QStringLiteral(", ")), forward ? QStringLiteral(">") : QStringLiteral("<"),
                                                      marks.join(QStringLiteral(", ")))
                            + order(!forward) + QStringLiteral(" LIMIT 1");
        // The key is copied before read() overwrites row_ and rowid_.
        const std::vector<Value> key = row_;
        const long long id = rowid_;
        PreparedStatement q(conn(), sql.toUtf8());
        if (index_ >= 0) {
            const QStringList& fields = t_.def.indexes[index_].fields;
            for (int k = 0; k < fields.size(); ++k) {
                const int f = t_.def.fieldIndex(fields[k]);
                q.bind(k + 1, key[f], t_.def.fields[f].type);
            }
        }
        // The rowid is always the last parameter. With no index, cols holds only rowid, so it
        // binds as ?1.
        q.bindInt64(int(cols.size()), id);
        // With no further row, the recordset stands past the end it moved toward.
        if (!read(q)) {
            state_ = State::None;
            eof_ = forward;
            bof_ = !forward;
        }
    }

    std::shared_ptr<Connection> c_;
    TableInfo t_;
    QString table_, columns_;
    int n_ = 0;
    int index_ = -1;
    State state_ = State::Unset;
    bool bof_ = false, eof_ = false;
    bool noMatch_ = false;
    long long rowid_ = 0;
    std::vector<Value> row_;
    Recordset::EditMode mode_ = Recordset::EditMode::None;
    std::vector<Value> buffer_;
    std::vector<bool> dirty_;
};

}  // namespace

Recordset MakeRecordset(std::unique_ptr<Recordset::Impl> impl) { return Recordset(std::move(impl)); }

Recordset MakeTableRecordset(std::shared_ptr<Connection> connection, const TableInfo& table)
{
    return MakeRecordset(std::make_unique<TableImpl>(std::move(connection), table));
}

Recordset MakeDynaset(std::vector<ResultColumn> columns, RowStore rows)
{
    return MakeRecordset(std::make_unique<DynasetImpl>(std::move(columns), std::move(rows)));
}

// ---------------------------------------------------------------- Recordset

Recordset::Recordset() = default;
Recordset::Recordset(std::unique_ptr<Impl> impl) : d_(std::move(impl)) {}
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;

// Raises ObjectClosed once close or takeRows has dropped the Impl, and on a recordset constructed
// without one.
Recordset::Impl& Recordset::impl() const
{
    if (!d_)
        Raise(err::ObjectClosed);
    return *d_;
}

bool Recordset::isOpen() const { return d_ && d_->isOpen(); }
// The Impl is told to close and is then dropped, so later calls raise ObjectClosed rather than
// reach it.
void Recordset::close()
{
    if (d_)
        d_->close();
    d_.reset();
}
RowStore Recordset::takeRows()
{
    RowStore rows = impl().takeRows();
    d_.reset();
    return rows;
}
Recordset::Type Recordset::type() const { return impl().type(); }
int Recordset::fieldCount() const { return impl().fieldCount(); }
QString Recordset::fieldName(int f) const { return impl().fieldName(f); }
FieldType Recordset::fieldType(int f) const { return impl().fieldType(f); }
int Recordset::fieldSize(int f) const { return impl().fieldSize(f); }

// Names match without regard to case, and the first match wins.
int Recordset::fieldIndex(const QString& name) const
{
    const Impl& d = impl();
    for (int i = 0; i < d.fieldCount(); ++i)
        if (d.fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    Raise(err::ItemNotFound, name);
}

Value Recordset::value(int f) const { return impl().value(f); }
bool Recordset::eof() const { return impl().eof(); }
bool Recordset::bof() const { return impl().bof(); }
long long Recordset::recordCount() const { return impl().recordCount(); }
void Recordset::moveFirst() { impl().moveFirst(); }
void Recordset::moveLast() { impl().moveLast(); }
void Recordset::moveNext() { impl().moveNext(); }
void Recordset::movePrevious() { impl().movePrevious(); }
QString Recordset::index() const { return impl().index(); }
void Recordset::setIndex(const QString& name) { impl().setIndex(name); }
void Recordset::seek(const QString& comparison, const Params& keys) { impl().seek(comparison, keys); }
bool Recordset::noMatch() const { return impl().noMatch(); }
void Recordset::addNew() { impl().addNew(); }
void Recordset::edit() { impl().edit(); }
void Recordset::setValue(int f, const Value& v) { impl().setValue(f, v); }
void Recordset::update() { impl().update(); }
void Recordset::cancelUpdate() { impl().cancelUpdate(); }
void Recordset::deleteRecord() { impl().deleteRecord(); }
Recordset::EditMode Recordset::editMode() const { return impl().editMode(); }
void Recordset::appendChunk(int f, const QByteArray& chunk) { impl().appendChunk(f, chunk); }

// The field must be Binary. A Null value gives an empty array before offset and count are checked.
QByteArray Recordset::getChunk(int f, long long offset, long long count) const
{
    if (impl().fieldType(f) != FieldType::Binary)
        Raise(err::NotForThisObject);
    const Value v = impl().value(f);
    if (v.isNull())
        return QByteArray();
    if (offset < 0 || count < 0)
        Raise(err::InvalidArgument);
    // mid clips to the value's end. For example, 10 bytes read at offset 8 with count 5 give 2
    // bytes.
    return v.toBinary().mid(offset, count);
}

}  // namespace ms::dao
