/*
 * Recordset::Impl is the interface a Recordset forwards every call to through the pointer it owns.
 * The pure virtuals are the fields, values and moves that each kind must give; the others are not
 * pure, so a kind need override only those it offers. MakeTableRecordset and MakeDynaset make the
 * two kinds.
 */
#pragma once

// How Database makes recordsets; not for the windows.

#include "store/dao/Recordset.h"
#include "store/dao/RowStore.h"
#include "store/dao/SqlTranslator.h"

#include <memory>
#include <vector>

namespace ms::dao {

class Connection;
struct TableInfo;

class Recordset::Impl
{
public:
    virtual ~Impl() = default;
    virtual Type type() const = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual int fieldCount() const = 0;
    virtual QString fieldName(int field) const = 0;
    virtual FieldType fieldType(int field) const = 0;
    virtual int fieldSize(int field) const = 0;
    // value, eof, bof and recordCount are not const here, though they are const on Recordset, so
    // an implementation may read rows or change its position while answering.
    virtual Value value(int field) = 0;
    virtual bool eof() = 0;
    virtual bool bof() = 0;
    virtual long long recordCount() = 0;
    virtual void moveFirst() = 0;
    virtual void moveLast() = 0;
    virtual void moveNext() = 0;
    virtual void movePrevious() = 0;
    virtual QString index() const;
    virtual void setIndex(const QString& name);
    virtual void seek(const QString& comparison, const Params& keys);
    virtual bool noMatch() const;
    virtual void addNew();
    virtual void edit();
    virtual void setValue(int field, const Value& value);
    virtual void update();
    virtual void cancelUpdate();
    virtual void deleteRecord();
    // A kind that does not override this reports no pending add or edit.
    virtual EditMode editMode() const { return EditMode::None; }
    virtual void appendChunk(int field, const QByteArray& chunk);
    // A dynaset hands its rows over and is closed.
    virtual RowStore takeRows();
};

// The connection is shared, so the table recordset keeps it alive for as long as the recordset
// lives.
Recordset MakeTableRecordset(std::shared_ptr<Connection> connection, const TableInfo& table);
// Columns and rows are taken by value, so a caller can move a whole result in.
Recordset MakeDynaset(std::vector<ResultColumn> columns, RowStore rows);

}  // namespace ms::dao
