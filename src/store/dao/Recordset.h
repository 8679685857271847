#pragma once

#include "store/dao/TableDef.h"
#include "store/dao/Value.h"

#include <QString>

#include <memory>

namespace ms::dao {

class RowStore;

// A set of rows with a current row (the old engine's Recordset), of two types:
// - Table: a table of the file, live. Index (by the table's own index name), Seek "=" with key
//   values in the index's column order, NoMatch; AddNew, Edit, setValue, Update, CancelUpdate,
//   Delete; AppendChunk and GetChunk on Long binary fields; moves in index order when an index
//   is set, otherwise in the order rows were added. Holds no read open between two calls.
// - Dynaset: the rows of a statement or saved query, read when opened and held (valid after the
//   saved query is deleted or the database closed); read-only.
// Fields go by position (0 = first column); names work too.
class Recordset
{
public:
    enum class Type { Table = 1, Dynaset = 2 };
    enum class EditMode { None, Edit, AddNew };

    Recordset();
    ~Recordset();
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;

    bool isOpen() const;
    void close();
    Type type() const;

    int fieldCount() const;
    QString fieldName(int field) const;
    FieldType fieldType(int field) const;
    int fieldSize(int field) const;
    int fieldIndex(const QString& name) const;  // 3265 when missing

    // The current row's value, or the pending value while adding or editing. 3021 without a
    // current row.
    Value value(int field) const;
    Value value(const QString& field) const { return value(fieldIndex(field)); }
    Value operator[](int field) const { return value(field); }

    bool eof() const;
    bool bof() const;
    // The number of rows (exact: a dynaset holds them all; a table counts them).
    long long recordCount() const;
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();

    // Table type only (3251 on a dynaset).
    QString index() const;
    void setIndex(const QString& name);  // 3800 when the table has no such index
    void seek(const QString& comparison, const Params& keys);  // comparison "="
    bool noMatch() const;

    void addNew();
    void edit();
    void setValue(int field, const Value& value);  // converted to the field's type (13)
    void setValue(const QString& field, const Value& v) { setValue(fieldIndex(field), v); }
    void update();
    void cancelUpdate();
    void deleteRecord();
    EditMode editMode() const;

    // Adds the chunk in place after the bytes the Long binary field holds while adding or
    // editing: a value written a chunk at a time costs what its bytes cost. A value longer than
    // the engine holds is refused (3000).
    void appendChunk(int field, const QByteArray& chunk);
    QByteArray getChunk(int field, long long offset, long long count) const;

    // A dynaset's rows, handed over whole without a copy; the recordset is closed after it (3251
    // on a table).
    RowStore takeRows();

    class Impl;

private:
    explicit Recordset(std::unique_ptr<Impl> impl);
    Impl& impl() const;
    friend Recordset MakeRecordset(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> d_;
};

}  // namespace ms::dao
