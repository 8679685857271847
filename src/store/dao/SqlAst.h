#pragma once

// The statements of the layer's dialect as parsed, before names are resolved.

#include "store/dao/TableDef.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace ms::dao::sql {

struct Select;
struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

struct Expr
{
    enum class Kind {
        Number,    // text: the digits as written
        String,    // text: the value
        Null,
        Param,     // param: its position among the statement's ?
        Column,    // text: name, qualifier: table or alias ("" when none)
        Negate,    // args[0]
        Binary,    // text: + - * / &, args[0..1]
        Compare,   // text: = <> < > <= >=, args[0..1]
        And, Or,   // args[0..1]
        Not,       // args[0]
        Like,      // args[0] Like args[1]; negated
        Between,   // args[0] Between args[1] And args[2]; negated
        InList,    // args[0] In (args[1..]); negated
        InSelect,  // args[0] In (select); negated
        IsNull,    // args[0] Is Null; negated: Is Not Null
        Exists,    // Exists (select)
        Subquery,  // (select): the one value of its one column, Null without a row
        Function,  // text: lower-case name, args; star: count(*)
    };
    Kind kind;
    QString text;
    QString qualifier;
    int param = -1;
    bool negated = false;
    bool star = false;
    int position = 0;  // offset in the statement, for messages
    std::vector<ExprPtr> args;
    std::unique_ptr<Select> select;

    Expr() = default;
    Expr(Expr&&) = default;
    Expr& operator=(Expr&&) = default;
    ~Expr();  // frees a tree of any height without recursion, as do Select and TableRef
};

struct SelectItem
{
    ExprPtr expr;          // null for * and alias.*
    QString alias;         // AS name
    QString starQualifier; // alias.*
    bool star = false;
};

struct TableRef
{
    enum class Join { None, Inner, Left, Right };
    // A leaf: a table or saved query by name, or a subquery.
    QString name;
    QString alias;
    std::unique_ptr<Select> subquery;
    // A join of two references.
    Join join = Join::None;
    std::unique_ptr<TableRef> left, right;
    ExprPtr on;

    TableRef() = default;
    TableRef(TableRef&&) = default;
    TableRef& operator=(TableRef&&) = default;
    ~TableRef();
};

struct OrderItem
{
    ExprPtr expr;
    bool descending = false;
};

struct Select
{
    bool distinct = false;
    std::vector<SelectItem> items;
    std::vector<std::unique_ptr<TableRef>> from;
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
    std::vector<OrderItem> orderBy;

    Select() = default;
    Select(Select&&) = default;
    Select& operator=(Select&&) = default;
    ~Select();
};

struct Statement
{
    enum class Kind { Select, Insert, Update, Delete, CreateTable, DropTable };
    Kind kind = Kind::Select;
    std::unique_ptr<Select> select;
    QString table;                                     // insert, update, delete, drop
    QStringList columns;                               // insert (empty: all, in order)
    std::vector<ExprPtr> values;                       // insert
    std::vector<std::pair<QString, ExprPtr>> assignments;  // update
    ExprPtr where;                                     // update, delete
    TableDef definition;                               // create table
    int parameterCount = 0;
};

// The most nodes (expressions, selects, table references) on a path down the statement's tree:
// how deep a walk over it goes. Found without recursion, for a tree of any height.
int Depth(const Statement& statement);

}  // namespace ms::dao::sql
