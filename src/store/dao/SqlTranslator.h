#pragma once

#include "store/dao/Catalogue.h"
#include "store/dao/QueryDef.h"
#include "store/dao/SqlAst.h"
#include "store/dao/TableDef.h"
#include "store/dao/Value.h"

#include <QByteArray>
#include <QString>

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace ms::dao {

// A result column of a statement: its name and type. A column whose type cannot be known from
// the statement (a bare parameter) takes the kind of the value bound to that parameter.
struct ResultColumn
{
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;
    bool typed = true;
    int parameterSlot = -1;
};

// One ? of the translated statement, in order: either a value the caller passes (outer >= 0)
// or a value stored with a saved query that the statement selects from. The value is converted
// to the type of what it is compared with or assigned to, when that is known.
struct ParameterSlot
{
    int outer = -1;
    Value stored;
    FieldType type = FieldType::Text;
    bool typed = false;
};

// A key of a statement's order, as a result column: the file gives the rows ordered with text
// keys under NOCASE (the order its indexes keep), and the layer puts them in the "ZH" order.
struct OrderKey
{
    int column = 0;
    bool text = false;
    bool descending = false;
};

struct Translation
{
    sql::Statement::Kind kind = sql::Statement::Kind::Select;
    QByteArray sql;                 // rows the file refuses raise an error
    QByteArray sqlSkippingRefused;  // insert and update: rows the file refuses are left out
    std::vector<ParameterSlot> parameters;
    int parameterCount = 0;         // the ? of the statement itself
    std::vector<ResultColumn> columns;
    TableDef definition;            // create table
    QString table;                  // insert, update, delete, drop table
    QString wholeRowsOf;            // select: the table a plain "select * from table [where ...]" reads
    bool usesSavedQueries = false;
    std::vector<OrderKey> textOrder;  // empty: the rows come in the statement's order
    // Every key of the order, as result columns, where the rows that tie on all of them are put
    // in the order of their row numbers once read: `rowNumbers` of them follow the result
    // columns in each row of the file's SQL, its first source's first (a source whose row the
    // keys and the sources before it tell has none). Empty where the file orders the ties itself
    // or no two rows can tie.
    std::vector<OrderKey> tieKeys;
    int rowNumbers = 0;
};

// Turns a statement of the layer's dialect into the file's SQL: names resolved against the
// catalogue, saved queries expanded into subqueries with their stored values, values typed,
// Currency arithmetic made exact; text equality under the case-blind rule and every ordering of
// text (ORDER BY, the order of groups, Min/Max, <, >, Between) under the "ZH" order.
class SqlTranslator
{
public:
    static Translation translate(const QString& statement, Catalogue& catalogue);

private:
    // NumLit: a number written in the statement; StrLit: a text written in it (it may stand for a
    // date). Both, and Unknown (a parameter, Null), take the type of what they meet.
    enum class Ty { Unknown, NumLit, StrLit, Text, Memo, Currency, Date, Binary, Integer, Long, Bool };
    struct Col
    {
        QString name;
        Ty ty;
        int size;
    };
    struct Source
    {
        QString alias;
        QString table;                     // a table of the file
        const sql::Select* derived = nullptr;
        int parameterSource = 0;           // whose values the derived select's ? take
        QString queryName;                 // the saved query it expands
        std::vector<Col> cols;
    };
    struct OutCol
    {
        QString name;
        Ty ty;
        int size = 0;
        const sql::Expr* expr = nullptr;   // null for a column of a * item
        int source = -1, column = -1;
    };
    struct Analysis
    {
        std::vector<Source> sources;
        std::vector<OutCol> out;
        bool aggregate = false;
    };
    struct Resolved
    {
        int level = -1, source = -1, column = -1;
    };
    struct Gen
    {
        QString sql;
        Ty ty;
    };

    explicit SqlTranslator(Catalogue& catalogue) : catalogue_(catalogue) {}

    Translation run(const QString& statement);
    const Analysis& analyze(const sql::Select& select);
    // The table an INSERT, UPDATE or DELETE writes; a saved query there is refused (3219),
    // an unknown name 3078.
    const TableDef* writtenTable(const QString& name);
    void addSources(const sql::TableRef& ref, Analysis& a);
    bool tryResolve(const sql::Expr& column, Resolved& r) const;
    Resolved resolve(const sql::Expr& column) const;
    const Col& columnOf(const Resolved& r) const;

    Gen gen(const sql::Expr& e, Ty ctx, bool write);
    Gen genFunction(const sql::Expr& e, Ty ctx, bool write);
    Ty infer(const sql::Expr& e) { return gen(e, Ty::Unknown, false).ty; }
    QString emitExpr(const sql::Expr& e, Ty ctx) { return gen(e, ctx, true).sql; }
    // rowsShown: the rows come out to a caller or a FROM, not to IN or EXISTS.
    QString emitSelect(const sql::Select& select, bool topLevel, bool rowsShown);
    QString emitTableRef(const sql::TableRef& ref, const Analysis& a, int& leaf);
    QString coerce(const QString& sql, Ty from, Ty to) const;
    // A computed text under the case-blind rule (the engine's NOCASE), as text columns are.
    static QString caseBlind(const QString& sql);
    // A text compared by order: the "ZH" collation.
    static QString inTextOrder(const QString& sql);
    // A text to sort by: its "ZH" sort key, which the engine compares as bytes.
    static QString sortKey(const QString& sql);
    // The conditions of the file's partial indexes that the WHERE terms of a select imply, in the
    // form the engine matches with the index's own.
    std::vector<QString> impliedIndexConditions(const sql::Expr& where, const Analysis& a);
    // The result column that an ORDER BY or GROUP BY expression is, or -1.
    int resultColumn(const sql::Expr& e, const Analysis& a) const;
    // The keys as result columns when each of them is one and one of them is a text, and a first
    // key that is a text starts an index of its table; else none.
    std::vector<OrderKey> keysInMemory(const std::vector<int>& columns, const std::vector<bool>& descending,
                                       const Analysis& a) const;
    // The sources of a select in the order the file's SQL names them (a RIGHT JOIN's right side
    // first), as indexes into its analysis.
    std::vector<int> sourcesAsWritten(const sql::Select& select) const;
    // Whether a select's rows each stand for one row of its first source, whose row number they
    // can carry out to the select around it: not grouped, not DISTINCT.
    bool carriesRowNumber(const sql::Select& select);
    // What breaks the ties of a select's order: the row numbers of its sources as the SQL names
    // them (a table's own, a subquery's carried one), each usable in the select's own clauses;
    // with `deciding`, those of the sources it marks only.
    std::vector<QString> rowNumbers(const sql::Select& select, const Analysis& a,
                                    const std::vector<bool>& deciding = {}) const;
    // For each source of a select, whether its row number can order rows that tie on every key of
    // the order (`columns`: the keys as result columns, -1 for one that is none) and on the
    // numbers of the sources before it: not where those tell its row through a unique index.
    std::vector<bool> decidingSources(const sql::Select& select, const Analysis& a,
                                      const std::vector<int>& columns) const;
    // A table's row number by a name none of its columns takes, or "".
    static QString tableRowNumber(const Source& table);
    QString numberLiteral(const sql::Expr& e, Ty ctx) const;
    void addParameter(const sql::Expr& e, Ty ctx);

    QString canon(const sql::Expr& e) const;
    void checkGrouped(const sql::Expr& e, const std::vector<QString>& keys) const;
    void checkAggregate(const sql::Select& select, const Analysis& a);

    static Ty tyOf(FieldType t);
    static FieldType fieldTypeOf(Ty t, bool* typed);
    static bool textual(Ty t) { return t == Ty::Text || t == Ty::Memo || t == Ty::StrLit; }
    static bool numeric(Ty t) { return t == Ty::Currency || t == Ty::Integer || t == Ty::Long || t == Ty::Bool; }
    static bool adapts(Ty t) { return t == Ty::Unknown || t == Ty::NumLit; }
    static bool decimalLiteral(const sql::Expr& e);
    static bool isAggregate(const sql::Expr& e);
    Ty unify(Ty a, Ty b, int position) const;
    [[noreturn]] void mismatch(int position) const;

    Catalogue& catalogue_;
    QString text_;
    std::deque<sql::Statement> queries_;             // parsed saved queries, kept alive
    std::vector<Params> parameterSources_{Params()};  // 0: the statement's own ?
    std::map<const sql::Select*, int> selectSource_;
    std::map<const sql::Select*, Analysis> analyses_;
    std::vector<const Analysis*> scopes_;
    std::set<const sql::Select*> rowCarriers_;  // subqueries that give their row number too
    std::vector<QString> expanding_;               // the saved queries being written out
    qsizetype expandedLength_ = 0;                  // characters parsed: the statement's and theirs
    // How far down the statement a walk is (gen, analyze, emitSelect, addSources, emitTableRef
    // each go one node down): saved queries written out make it deeper than its text.
    int depth_ = 0;
    int currentSource_ = 0;
    int exprNames_ = 0;
    Translation out_;
};

}  // namespace ms::dao
