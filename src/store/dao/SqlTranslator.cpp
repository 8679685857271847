/*
 * Translates one statement of the layer's dialect into SQL for the file's engine, together with
 * the parameter slots, result columns, table names and ordering hints the layer needs to run it.
 * run parses the text and handles each kind of statement. For a SELECT, analyze first builds an
 * Analysis for every select it reaches: its sources (tables, inline subqueries, expanded saved
 * queries), its result columns and whether it groups. It caches each Analysis by the select's
 * address. emitSelect then writes the text, and gen and genFunction write its expressions. scopes_
 * is the stack of analyses a name may resolve against, innermost last. currentSource_ tells whose
 * values a parameter takes, and each ? becomes a slot in the order it is written.
 */
#include "store/dao/SqlTranslator.h"

#include "store/dao/DaoError.h"
#include "store/dao/SqlParser.h"

#include <algorithm>
#include <unordered_map>

namespace ms::dao {

using sql::Expr;
using sql::Select;
using sql::Statement;
using sql::TableRef;

namespace {

// Doubles every double quote and wraps the result in double quotes, so any name becomes a single
// identifier: a"b becomes "a""b".
QString quoted(const QString& name)
{
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// Doubles every single quote and wraps the result in single quotes: O'Neil becomes 'O''Neil'.
QString literal(const QString& text)
{
    QString q = text;
    q.replace(u'\'', QStringLiteral("''"));
    return u'\'' + q + u'\'';
}

// Names of tables, aliases, fields and queries match under Qt's case-insensitive compare, which
// folds more than A-Z, unlike caseBlindEqual below.
bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Equal under the file's NOCASE: the letters A-Z folded, nothing else.
bool caseBlindEqual(const QString& a, const QString& b)
{
    // Folding only A-Z never changes a length, so texts of different lengths can never be equal.
    if (a.size() != b.size())
        return false;
    // Adding 32 maps 'A' (65) to 'a' (97). Every other character is kept as it is, so accented
    // capitals stay distinct from their small letters.
    auto fold = [](QChar c) { return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c; };
    for (qsizetype i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i]))
            return false;
    return true;
}

// The most the engine takes of a statement: its bytes, its values and the columns of a select.
constexpr qsizetype EngineMaxLength = 1000000;
// Checked at the end of run on the slots in out_.parameters, one per ? written out, saved queries'
// included.
constexpr int EngineMaxParameters = 999;
// Checked in analyze before each result column is added, star expansions included.
constexpr int EngineMaxColumns = 2000;

// Raises query too complex with the column bound in its message.
[[noreturn]] void tooManyColumns()
{
    Raise(err::QueryTooComplex, QStringLiteral("（结果超过 %1 列）").arg(EngineMaxColumns));
}

// The column in which a subquery hands its rows' row numbers to the select around it; no
// statement sees it.
const QString CarriedRowNumber = QStringLiteral("ms~row");

// A join counts the leaves on both of its sides, and a table or subquery counts one: (a JOIN b)
// LEFT JOIN c has 3.
int leafCount(const TableRef& r)
{
    return r.join == TableRef::Join::None ? 1 : leafCount(*r.left) + leafCount(*r.right);
}

// The leaves of a reference in the order the SQL names them, numbered from `first` left before right.
void leavesAsWritten(const TableRef& r, int first, std::vector<int>& out)
{
    if (r.join == TableRef::Join::None) {
        out.push_back(first);
    } else if (r.join == TableRef::Join::Right) {
        leavesAsWritten(*r.right, first + leafCount(*r.left), out);
        leavesAsWritten(*r.left, first, out);
    } else {
        leavesAsWritten(*r.left, first, out);
        leavesAsWritten(*r.right, first + leafCount(*r.left), out);
    }
}

// The terms of a condition joined by And.
void addConjuncts(const Expr& e, std::vector<const Expr*>& terms)
{
    // Nested Ands flatten: (x AND y) AND z gives x, y, z. An Or stays one term.
    if (e.kind == Expr::Kind::And) {
        addConjuncts(*e.args[0], terms);
        addConjuncts(*e.args[1], terms);
    } else {
        terms.push_back(&e);
    }
}

// The conditions of a reference's joins, where every join is an inner one; false for an outer join.
bool innerJoinConditions(const TableRef& r, std::vector<const Expr*>& terms)
{
    // A single table or subquery adds no condition.
    if (r.join == TableRef::Join::None)
        return true;
    // A Left or Right join ends the walk. Terms gathered so far stay in the vector, and the caller
    // drops them all on false.
    if (r.join != TableRef::Join::Inner)
        return false;
    addConjuncts(*r.on, terms);
    return innerJoinConditions(*r.left, terms) && innerJoinConditions(*r.right, terms);
}

}  // namespace

// Each call makes a new translator, because run fills its members and moves out_ away, so one
// instance serves one statement.
Translation SqlTranslator::translate(const QString& statement, Catalogue& catalogue)
{
    SqlTranslator t(catalogue);
    return t.run(statement);
}

// Maps a catalogue field type to the translator's type. A value outside the listed ones becomes
// Unknown.
SqlTranslator::Ty SqlTranslator::tyOf(FieldType t)
{
    switch (t) {
    case FieldType::Text: return Ty::Text;
    case FieldType::Memo: return Ty::Memo;
    case FieldType::Currency: return Ty::Currency;
    case FieldType::Date: return Ty::Date;
    case FieldType::Binary: return Ty::Binary;
    case FieldType::Integer: return Ty::Integer;
    case FieldType::Long: return Ty::Long;
    }
    return Ty::Unknown;
}

// Bool is reported as Long and a string literal as Text. A number literal or Unknown has no field
// type: *typed comes back false and the Text returned must be ignored.
FieldType SqlTranslator::fieldTypeOf(Ty t, bool* typed)
{
    *typed = true;
    switch (t) {
    case Ty::Text:
    case Ty::StrLit: return FieldType::Text;
    case Ty::Memo: return FieldType::Memo;
    case Ty::Currency: return FieldType::Currency;
    case Ty::Date: return FieldType::Date;
    case Ty::Binary: return FieldType::Binary;
    case Ty::Integer: return FieldType::Integer;
    case Ty::Long:
    case Ty::Bool: return FieldType::Long;
    case Ty::NumLit:
    case Ty::Unknown: break;
    }
    *typed = false;
    return FieldType::Text;
}

// True where a number literal with a decimal point sits under negations and arithmetic. Function
// arguments are not searched: 2 * 1.5 is true, sum(1.5) is false.
bool SqlTranslator::decimalLiteral(const Expr& e)
{
    if (e.kind == Expr::Kind::Number)
        return e.text.contains(u'.');
    if (e.kind == Expr::Kind::Negate || e.kind == Expr::Kind::Binary) {
        for (const auto& a : e.args)
            if (decimalLiteral(*a))
                return true;
    }
    return false;
}

// Function names are compared as written here, in lower case.
bool SqlTranslator::isAggregate(const Expr& e)
{
    return e.kind == Expr::Kind::Function
           && (e.text == QStringLiteral("sum") || e.text == QStringLiteral("count") || e.text == QStringLiteral("min") || e.text == QStringLiteral("max"));
}

// Quotes at most 30 characters of the statement, from the given position and trimmed, in the type
// mismatch error.
void SqlTranslator::mismatch(int position) const
{
    Raise(err::TypeMismatchInExpression, QStringLiteral("（“%1”）").arg(text_.mid(position, 30).trimmed()));
}

// The type two operands are compared or combined in, or type mismatch. The rules are tried in
// order: equal types, a string literal against a date (read as a date), two texts, two adapting
// types (NumLit kept if either is one), one adapting type taking the fixed one (a number literal
// refuses a non-numeric one), two numeric types (Currency if either is, else Long).
SqlTranslator::Ty SqlTranslator::unify(Ty a, Ty b, int position) const
{
    if (a == b)
        return a;
    if ((a == Ty::StrLit && b == Ty::Date) || (a == Ty::Date && b == Ty::StrLit))
        return Ty::Date;
    if (textual(a) && textual(b))
        return Ty::Text;
    if (adapts(a) && adapts(b))
        return (a == Ty::NumLit || b == Ty::NumLit) ? Ty::NumLit : Ty::Unknown;
    if (adapts(a) || adapts(b)) {
        const Ty fixed = adapts(a) ? b : a;
        const Ty loose = adapts(a) ? a : b;
        if (loose == Ty::NumLit && !numeric(fixed))
            mismatch(position);
        return fixed;
    }
    if (numeric(a) && numeric(b))
        return (a == Ty::Currency || b == Ty::Currency) ? Ty::Currency : Ty::Long;
    mismatch(position);
}

// ---------------------------------------------------------------- names

const TableDef* SqlTranslator::writtenTable(const QString& name)
{
    // INSERT, UPDATE and DELETE write only to a table. A saved query of that name raises invalid
    // operation, and any other name raises input not found.
    if (const TableDef* t = catalogue_.findTable(name))
        return t;
    QueryDef q;
    if (catalogue_.findQuery(name, q))
        Raise(err::InvalidOperation);
    Raise(err::InputNotFound, name);
}

void SqlTranslator::addSources(const TableRef& ref, Analysis& a)
{
    // Each join level and each leaf counts toward MaxDepth, so a deeply nested join raises query
    // too complex.
    sql::Descent down(depth_);
    // Recursing left before right numbers the sources in that order; emitTableRef and
    // sourcesAsWritten rely on the same numbering.
    if (ref.join != TableRef::Join::None) {
        addSources(*ref.left, a);
        addSources(*ref.right, a);
        return;
    }
    Source s;
    // An inline subquery is analyzed with no outer scopes, so it cannot name columns of the select
    // around it. Its parameters take the values of the source now being read.
    if (ref.subquery) {
        s.alias = ref.alias;
        s.derived = ref.subquery.get();
        s.parameterSource = currentSource_;
        // emitSelect looks this up to restore the parameter source when it writes the subquery.
        selectSource_[s.derived] = currentSource_;
        // The scopes are copied out and put back after the nested analysis, so the outer select's
        // names resolve again afterwards.
        auto saved = scopes_;
        scopes_.clear();
        const Analysis& sub = analyze(*s.derived);
        scopes_ = saved;
        for (const OutCol& c : sub.out)
            s.cols.push_back({c.name, c.ty, c.size});
    } else if (const TableDef* t = catalogue_.findTable(ref.name)) {
        // Without an alias a table is known by its name as the catalogue spells it.
        s.alias = ref.alias.isEmpty() ? t->name : ref.alias;
        s.table = t->name;
        for (const FieldDef& f : t->fields)
            s.cols.push_back({f.name, tyOf(f.type), f.size});
    } else {
        QueryDef q;
        if (!catalogue_.findQuery(ref.name, q))
            Raise(err::InputNotFound, ref.name);
        // expanding_ holds the saved queries being analyzed at this moment. Meeting one of them
        // again means a query reaches itself through its own FROM.
        for (const QString& n : expanding_)
            if (same(n, q.name))
                Raise(err::CircularReference, q.name);
        // Each use is written out in full: the statement and every saved query it writes out
        // are bounded as one text is.
        expandedLength_ += q.sql.size();
        if (expandedLength_ > sql::MaxLength)
            Raise(err::QueryTooComplex, QStringLiteral("（语句连同所用的查询超过 %1 个字符）").arg(sql::MaxLength));
        out_.usesSavedQueries = true;
        // The parsed saved query is kept in queries_ for the rest of the translation. Its select
        // is reached through a smart pointer, so the address kept below stays valid as queries_
        // grows.
        queries_.push_back(sql::SqlParser::parseSavedQuery(q));
        const Statement& st = queries_.back();
        // The stored values of this query form a new parameter source; its index is what
        // parameters inside the query are read against.
        parameterSources_.push_back(q.parameters);
        s.alias = ref.alias.isEmpty() ? q.name : ref.alias;
        s.queryName = q.name;
        s.derived = st.select.get();
        s.parameterSource = int(parameterSources_.size()) - 1;
        selectSource_[s.derived] = s.parameterSource;
        auto saved = scopes_;
        const int savedSource = currentSource_;
        scopes_.clear();
        // While the saved query is analyzed, its parameters read its own stored values; the
        // caller's source is restored after.
        currentSource_ = s.parameterSource;
        expanding_.push_back(q.name);
        const Analysis& sub = analyze(*s.derived);
        expanding_.pop_back();
        currentSource_ = savedSource;
        scopes_ = saved;
        for (const OutCol& c : sub.out)
            s.cols.push_back({c.name, c.ty, c.size});
    }
    // The source's index in a.sources is its number in Resolved and OutCol.
    a.sources.push_back(std::move(s));
}

bool SqlTranslator::tryResolve(const Expr& column, Resolved& r) const
{
    // Scopes are searched innermost first; the first level with a match wins, so an inner name
    // hides an outer one.
    for (int level = int(scopes_.size()) - 1; level >= 0; --level) {
        const Analysis& a = *scopes_[level];
        int found = 0;
        bool qualifierSeen = false;
        for (int s = 0; s < int(a.sources.size()); ++s) {
            const Source& src = a.sources[s];
            // A qualified name looks only at the source of that alias; an unqualified one looks at
            // every source of the level.
            if (!column.qualifier.isEmpty() && !same(column.qualifier, src.alias))
                continue;
            qualifierSeen = !column.qualifier.isEmpty();
            for (int c = 0; c < int(src.cols.size()); ++c) {
                if (same(src.cols[c].name, column.text)) {
                    if (found++ == 0)
                        r = {level, s, c};
                    // A source gives at most one match, so a name found in two sources of one
                    // level, not two fields of one source, is ambiguous.
                    break;
                }
            }
        }
        if (found > 1)
            Raise(err::AmbiguousField, column.text);
        if (found == 1)
            return true;
        // A qualifier that names a source at this level whose fields lack the name ends the search
        // with false, without looking outward.
        if (qualifierSeen)
            return false;  // the table is here but has no such field
    }
    return false;
}

SqlTranslator::Resolved SqlTranslator::resolve(const Expr& column) const
{
    Resolved r;
    // An unknown name is raised as too few parameters, one, with the name in the message.
    if (!tryResolve(column, r)) {
        const QString name = column.qualifier.isEmpty() ? column.text
                                                        : column.qualifier + u'.' + column.text;
        Raise(err::TooFewParameters, QStringLiteral("1"), QStringLiteral("（未知的名称“%1”）").arg(name));
    }
    return r;
}

const SqlTranslator::Col& SqlTranslator::columnOf(const Resolved& r) const
{
    // r must come from tryResolve with scopes_ as it is now, since its level indexes the current
    // stack.
    return scopes_[r.level]->sources[r.source].cols[r.column];
}

const SqlTranslator::Analysis& SqlTranslator::analyze(const Select& select)
{
    // A select is analyzed once. A later call returns the first result, whatever the scopes are
    // then.
    auto it = analyses_.find(&select);
    if (it != analyses_.end())
        return it->second;
    // Counted after the cache lookup, so fetching a finished analysis costs no depth.
    sql::Descent down(depth_);
    // Nested analyze calls insert more entries while this reference is held. Both std::map and
    // std::unordered_map keep references to existing entries valid through inserts.
    Analysis& a = analyses_[&select];
    std::map<QString, int> seen;
    for (const auto& ref : select.from)
        addSources(*ref, a);
    // Aliases must differ ignoring case: FROM a, A raises syntax error.
    for (const Source& s : a.sources)
        if (seen[s.alias.toLower()]++ > 0)
            Raise(err::SyntaxError, s.alias, QStringLiteral("（FROM 子句中的名称重复）"));

    // While the items are typed, this select's sources are the innermost scope and outer selects
    // stay visible behind them.
    scopes_.push_back(&a);
    for (const auto& item : select.items) {
        if (item.star) {
            bool any = false;
            for (int s = 0; s < int(a.sources.size()); ++s) {
                const Source& src = a.sources[s];
                // A qualified star takes only the source of that alias. One that matches no source
                // raises input not found with the qualifier, or "*" when there is none.
                if (!item.starQualifier.isEmpty() && !same(item.starQualifier, src.alias))
                    continue;
                any = true;
                // The whole source's columns are checked against the bound before any of them is
                // added.
                if (a.out.size() + src.cols.size() > size_t(EngineMaxColumns))
                    tooManyColumns();
                // Star columns have no expression and keep their source and column, so emitSelect
                // writes them as alias.field.
                for (int c = 0; c < int(src.cols.size()); ++c)
                    a.out.push_back({src.cols[c].name, src.cols[c].ty, src.cols[c].size, nullptr, s, c});
            }
            if (!any)
                Raise(err::InputNotFound, item.starQualifier.isEmpty() ? QStringLiteral("*") : item.starQualifier);
            continue;
        }
        if (a.out.size() == size_t(EngineMaxColumns))
            tooManyColumns();
        OutCol oc;
        oc.expr = item.expr.get();
        oc.ty = infer(*item.expr);
        // A lone number literal takes a type of its own: SELECT 1.5 gives Currency and SELECT 2
        // gives Long.
        if (oc.ty == Ty::NumLit)
            oc.ty = decimalLiteral(*item.expr) ? Ty::Currency : Ty::Long;
        // A plain column keeps the field's name and size. Its source and column are kept only for
        // this select's own sources; a column of an outer select is treated as an expression.
        if (item.expr->kind == Expr::Kind::Column) {
            const Resolved r = resolve(*item.expr);
            oc.size = columnOf(r).size;
            oc.name = columnOf(r).name;
            if (r.level == int(scopes_.size()) - 1) {
                oc.source = r.source;
                oc.column = r.column;
            }
        }
        // An alias wins. An unnamed expression is named Expr1000, Expr1001 and so on, counted over
        // the whole translation, subqueries included.
        if (!item.alias.isEmpty())
            oc.name = item.alias;
        else if (oc.name.isEmpty())
            oc.name = QStringLiteral("Expr%1").arg(1000 + exprNames_++);
        a.out.push_back(oc);
    }
    // Two result columns of one name are told apart by their table, as the old engine did.
    std::unordered_map<QString, int> ofTables;  // case-folded name: how many columns of a table bear it
    // Only columns drawn from a source at this level count, compared case-folded: SELECT a.id,
    // b.id FROM a, b gives two columns named id.
    for (const OutCol& oc : a.out)
        if (oc.source >= 0)
            ++ofTables[oc.name.toCaseFolded()];
    // Only star columns and plain column items are renamed, aliased ones included: the example
    // gives a.id and b.id, while an expression named id keeps its name.
    for (OutCol& oc : a.out)
        if (oc.source >= 0 && ofTables[oc.name.toCaseFolded()] > 1
            && (oc.expr == nullptr || oc.expr->kind == Expr::Kind::Column))
            oc.name = a.sources[oc.source].alias + u'.' + oc.name;
    // A select groups where it has GROUP BY, HAVING, or an aggregate anywhere in an item's
    // arguments. A subquery inside an item is not searched.
    bool aggregate = !select.groupBy.empty();
    std::function<bool(const Expr&)> hasAggregate = [&](const Expr& e) {
        if (isAggregate(e))
            return true;
        for (const auto& x : e.args)
            if (hasAggregate(*x))
                return true;
        return false;
    };
    for (const auto& item : select.items)
        if (item.expr && hasAggregate(*item.expr))
            aggregate = true;
    if (select.having)
        aggregate = true;
    a.aggregate = aggregate;
    scopes_.pop_back();
    return a;
}

// ---------------------------------------------------------------- grouping check

QString SqlTranslator::canon(const Expr& e) const
{
    // Builds a text that is the same for two expressions meaning the same thing, used to match
    // group keys and result columns. A resolved column becomes C<level>.<source>.<column>, so t.x
    // and x naming one field match. An unresolved one becomes its lowercased name. Anything else
    // gives its kind's number, its lowercased text, a mark for negation and a parameter's number,
    // then its arguments in parentheses. Literals thus match ignoring case, as the case-blind rule
    // compares them.
    if (e.kind == Expr::Kind::Column) {
        Resolved r;
        if (tryResolve(e, r))
            return QStringLiteral("C%1.%2.%3").arg(r.level).arg(r.source).arg(r.column);
        return QStringLiteral("N:") + e.text.toLower();
    }
    QString s = QString::number(int(e.kind)) + u'(' + e.text.toLower() + (e.negated ? QStringLiteral("!") : QStringLiteral(""))
                + (e.kind == Expr::Kind::Param ? QString::number(e.param) : QString());
    for (const auto& a : e.args)
        s += canon(*a) + u',';
    return s + u')';
}

void SqlTranslator::checkGrouped(const Expr& e, const std::vector<QString>& keys) const
{
    // An expression equal to a GROUP BY key passes as a whole, so sum(x) + 1 under key x + 1
    // passes without its parts being checked.
    const QString c = canon(e);
    for (const QString& k : keys)
        if (k == c)
            return;
    // Aggregates and subqueries are not looked into: they make one value per group.
    if (isAggregate(e) || e.kind == Expr::Kind::Exists || e.kind == Expr::Kind::Subquery)
        return;
    if (e.kind == Expr::Kind::Column) {
        Resolved r;
        // Only a column of this select's own sources must be a key. A column of an outer select is
        // one value for the whole group.
        if (tryResolve(e, r) && r.level == int(scopes_.size()) - 1)
            Raise(err::NotInAggregate,
                  e.qualifier.isEmpty() ? e.text : e.qualifier + u'.' + e.text);
        return;
    }
    // Only the left operand of IN (SELECT ...) is checked, as the subquery is a set of its own.
    if (e.kind == Expr::Kind::InSelect) {
        checkGrouped(*e.args[0], keys);
        return;
    }
    for (const auto& a : e.args)
        checkGrouped(*a, keys);
}

void SqlTranslator::checkAggregate(const Select& select, const Analysis& a)
{
    // A select that does not group is not checked.
    if (!a.aggregate)
        return;
    std::vector<QString> keys;
    for (const auto& g : select.groupBy)
        keys.push_back(canon(*g));
    for (const auto& item : select.items) {
        // A star can never be grouped, so it raises not in aggregate.
        if (item.star)
            Raise(err::NotInAggregate, QStringLiteral("*"));
        checkGrouped(*item.expr, keys);
    }
    if (select.having)
        checkGrouped(*select.having, keys);
    for (const auto& o : select.orderBy) {
        Resolved r;
        // An unqualified name that no source has is taken as a result column's name; emitSelect
        // resolves it as one, so it is skipped here.
        if (o.expr->kind == Expr::Kind::Column && o.expr->qualifier.isEmpty() && !tryResolve(*o.expr, r))
            continue;  // a result column by its name
        checkGrouped(*o.expr, keys);
    }
}

// ---------------------------------------------------------------- expressions

QString SqlTranslator::caseBlind(const QString& sql)
{
    // Marks the value for the case-blind rule of the file, letters A-Z folded. Comparisons and
    // grouping of this value then ignore that case.
    return u'(' + sql + QStringLiteral(" COLLATE NOCASE)");
}

QString SqlTranslator::inTextOrder(const QString& sql)
{
    // Marks the value for the ZH collation, the text order used for <, >, BETWEEN, min and max.
    return u'(' + sql + QStringLiteral(" COLLATE ZH)");
}

QString SqlTranslator::sortKey(const QString& sql)
{
    // The sort key of the text order, made by the function mszh for each row sorted.
    return QStringLiteral("mszh(%1)").arg(sql);
}

// A term "column = 'text'" whose text has no blank at either end implies "trim(column) = 'text'":
// the column equals the text but for the case of A-Z, so it has no blank to trim either. The
// engine uses a partial index only where a term of the statement is its condition as written.
std::vector<QString> SqlTranslator::impliedIndexConditions(const Expr& where, const Analysis& a)
{
    // Only top-level = terms of WHERE are read; a term under Or is not a condition of every row.
    std::vector<const Expr*> terms;
    addConjuncts(where, terms);
    std::vector<QString> out;
    for (const Expr* t : terms) {
        if (t->kind != Expr::Kind::Compare || t->text != QStringLiteral("="))
            continue;
        const Expr* column = t->args[0].get();
        const Expr* text = t->args[1].get();
        // The column may stand on either side of =.
        if (column->kind != Expr::Kind::Column)
            std::swap(column, text);
        Resolved r;
        // Only a column of this select's own sources compared with a string literal qualifies.
        if (column->kind != Expr::Kind::Column || text->kind != Expr::Kind::String || !tryResolve(*column, r)
            || r.level != int(scopes_.size()) - 1)
            continue;
        const Source& src = a.sources[size_t(r.source)];
        const Col& c = src.cols[size_t(r.column)];
        // Only a table column of a text type, and a non-empty literal with no blank at either end,
        // can imply the trim form.
        if (src.table.isEmpty() || !textual(c.ty) || text->text.isEmpty() || text->text.front() == u' '
            || text->text.back() == u' ')
            continue;
        // Each partial index of the table whose condition is trim of this column equal to the same
        // text under A-Z folding gets its condition added.
        for (const Catalogue::TrimmedEquals& p : catalogue_.partialIndexes(src.table)) {
            if (!same(p.column, c.name) || !caseBlindEqual(p.text, text->text))
                continue;
            const QString ref = quoted(src.alias) + u'.' + quoted(c.name);
            // The index's own text is written, not the statement's. For name = 'abc' and an index
            // on trim(name) = 'ABC' this gives (trim("t"."name") COLLATE NOCASE) = ('ABC' COLLATE
            // NOCASE).
            out.push_back(QStringLiteral("(%1 = %2)").arg(caseBlind(QStringLiteral("trim(%1)").arg(ref)), caseBlind(literal(p.text))));
        }
    }
    return out;
}

// Gives the result column an expression is, or -1. A column matches a result column drawn from the
// same field, star columns included.
int SqlTranslator::resultColumn(const Expr& e, const Analysis& a) const
{
    if (e.kind == Expr::Kind::Column) {
        Resolved r;
        if (!tryResolve(e, r) || r.level != int(scopes_.size()) - 1)
            return -1;
        for (size_t i = 0; i < a.out.size(); ++i)
            if (a.out[i].source == r.source && a.out[i].column == r.column)
                return int(i);
        return -1;
    }
    // Any other expression matches a result column whose expression has the same canon: ORDER BY a
    // + b finds the item a + b.
    const QString c = canon(e);
    for (size_t i = 0; i < a.out.size(); ++i)
        if (a.out[i].expr && canon(*a.out[i].expr) == c)
            return int(i);
    return -1;
}

// Gives the keys by which the layer puts text keys in the text order after reading, while the file
// orders them only case-blind. It returns none where the file must order everything itself.
std::vector<OrderKey> SqlTranslator::keysInMemory(const std::vector<int>& columns, const std::vector<bool>& descending,
                                                  const Analysis& a) const
{
    std::vector<OrderKey> keys;
    bool text = false;
    for (size_t i = 0; i < columns.size(); ++i) {
        // A key that is no result column cannot be compared once read.
        if (columns[i] < 0)
            return {};
        const Ty t = a.out[size_t(columns[i])].ty;
        bool typed = false;
        fieldTypeOf(t, &typed);
        // A key with no field type, a lone number or a parameter, cannot be compared once read
        // either.
        if (!typed)
            return {};
        keys.push_back({columns[i], textual(t), descending[i]});
        text = text || textual(t);
    }
    // Without a text key the file's own order is already the text order.
    if (!text)
        return {};
    // A first key that is a text: only where an index of the file can give its order. Else the
    // file sorts every row anyway, and by the text order's sort key at once.
    if (keys.front().text) {
        const OutCol& first = a.out[size_t(keys.front().column)];
        // The first key must be a field of a table of this select that some index of the catalogue
        // leads with.
        if (first.source < 0 || a.sources[size_t(first.source)].table.isEmpty()
            || !catalogue_.indexLeadsWith(a.sources[size_t(first.source)].table,
                                          a.sources[size_t(first.source)].cols[size_t(first.column)].name))
            return {};
    }
    return keys;
}

// Lists source numbers in the order the FROM clause names them: FROM x, a RIGHT JOIN b numbers x
// 0, a 1, b 2 and gives [0, 2, 1].
std::vector<int> SqlTranslator::sourcesAsWritten(const Select& select) const
{
    std::vector<int> out;
    int first = 0;
    for (const auto& ref : select.from) {
        leavesAsWritten(*ref, first, out);
        first += leafCount(*ref);
    }
    return out;
}

bool SqlTranslator::carriesRowNumber(const Select& select)
{
    const Analysis& a = analyze(select);
    // A select that groups, removes duplicates or has no FROM has no row of a source to number.
    if (a.aggregate || select.distinct || select.from.empty())
        return false;
    // front() is safe: a non-empty FROM has at least one leaf. The number used is that of the
    // first source named, or that carried out of a subquery, checked recursively.
    const Source& first = a.sources[size_t(sourcesAsWritten(select).front())];
    return first.derived ? carriesRowNumber(*first.derived) : !tableRowNumber(first).isEmpty();
}

QString SqlTranslator::tableRowNumber(const Source& table)
{
    // A table may name a column after one of the row number's names; it keeps the others.
    for (const char* name : {"rowid", "_rowid_", "oid"})
        if (std::none_of(table.cols.begin(), table.cols.end(),
                         [&](const Col& c) { return same(c.name, QLatin1String(name)); }))
            return quoted(table.alias) + u'.' + QLatin1String(name);
    return QString();
}

std::vector<QString> SqlTranslator::rowNumbers(const Select& select, const Analysis& a,
                                               const std::vector<bool>& deciding) const
{
    std::vector<QString> out;
    for (int i : sourcesAsWritten(select)) {
        const Source& src = a.sources[size_t(i)];
        // An empty deciding list takes every source; otherwise a source marked false is skipped.
        if (!deciding.empty() && !deciding[size_t(i)])
            continue;
        // A subquery gives a number only where it was marked to carry one out in its column.
        const QString n = !src.derived ? tableRowNumber(src)
                          : rowCarriers_.count(src.derived) ? quoted(src.alias) + u'.' + quoted(CarriedRowNumber)
                                                            : QString();
        if (!n.isEmpty())
            out.push_back(n);
    }
    return out;
}

// Marks the sources whose row numbers can decide between rows that tie on every key of the order.
// A source marked false adds nothing to break ties.
std::vector<bool> SqlTranslator::decidingSources(const Select& select, const Analysis& a,
                                                 const std::vector<int>& columns) const
{
    const size_t n = a.sources.size();
    std::vector<bool> deciding(n, true);
    // Which columns the rows that tie on every key hold alike: the keys, a column a condition
    // makes equal to one of them or to one value, and every column of a table one of whose unique
    // and Required indexes they cover (a unique index lets many rows hold Null). Only over tables
    // joined inner: an outer join's missing rows are Null in every column.
    std::vector<const Expr*> terms;
    if (select.where)
        addConjuncts(*select.where, terms);
    for (const auto& ref : select.from)
        if (!innerJoinConditions(*ref, terms))
            return deciding;
    std::vector<const TableDef*> tables(n);
    for (size_t s = 0; s < n; ++s)
        if (a.sources[s].derived || !(tables[s] = catalogue_.findTable(a.sources[s].table)))
            return deciding;
    std::vector<std::vector<char>> alike(n);
    for (size_t s = 0; s < n; ++s)
        alike[s].assign(a.sources[s].cols.size(), 0);
    auto here = [&](const Expr& e, Resolved& r) {
        if (e.kind != Expr::Kind::Column)
            return false;
        try {
            return tryResolve(e, r) && r.level == int(scopes_.size()) - 1;
        } catch (const DaoError&) {
            return false;  // an ambiguous name is refused where the statement is written out, in its turn
        }
    };
    // A key that is a table's result column, or an order expression that is a column of this
    // select, marks that field alike in tied rows. A computed key marks nothing.
    for (size_t i = 0; i < columns.size(); ++i) {
        Resolved r;
        const OutCol* out = columns[i] >= 0 ? &a.out[size_t(columns[i])] : nullptr;
        if (out && out->source >= 0)
            alike[size_t(out->source)][size_t(out->column)] = 1;
        else if (!out && here(*select.orderBy[i].expr, r))
            alike[size_t(r.source)][size_t(r.column)] = 1;
    }
    // Columns equal by a condition, compared as they are kept: texts with texts, else one type.
    std::vector<std::pair<Resolved, Resolved>> equal;
    for (const Expr* t : terms) {
        if (t->kind != Expr::Kind::Compare || t->text != QStringLiteral("="))
            continue;
        Resolved x, y;
        const bool left = here(*t->args[0], x), right = here(*t->args[1], y);
        if (left && right) {
            const Ty tx = a.sources[size_t(x.source)].cols[size_t(x.column)].ty;
            const Ty ty = a.sources[size_t(y.source)].cols[size_t(y.column)].ty;
            // Two fields are equal only where their types agree or both are texts, so a compare
            // that converts is not taken as equality.
            if (tx == ty || (textual(tx) && textual(ty)))
                equal.emplace_back(x, y);
        } else if (left || right) {
            const Expr& value = *t->args[left ? 1 : 0];
            const Resolved& c = left ? x : y;
            // A field compared equal with a parameter or literal holds that one value in every
            // row.
            if (value.kind == Expr::Kind::Param || value.kind == Expr::Kind::String || value.kind == Expr::Kind::Number)
                alike[size_t(c.source)][size_t(c.column)] = 1;
        }
    }
    std::vector<bool> whole(n, false);
    auto wholeRow = [&](size_t s) {
        whole[s] = true;
        alike[s].assign(alike[s].size(), 1);
    };
    // Repeats until nothing changes, and ends because flags only turn on. An equality spreads a
    // flag from one field to the other. A unique and Required index whose fields are all alike
    // tells the table's row, so every field of it becomes alike.
    auto spread = [&] {
        for (bool more = true; more;) {
            more = false;
            for (const auto& [x, y] : equal) {
                char& ax = alike[size_t(x.source)][size_t(x.column)];
                char& ay = alike[size_t(y.source)][size_t(y.column)];
                if (ax != ay) {
                    ax = ay = 1;
                    more = true;
                }
            }
            for (size_t s = 0; s < n; ++s) {
                if (whole[s])
                    continue;
                for (const IndexDef& index : tables[s]->indexes) {
                    const Source& src = a.sources[s];
                    if (index.unique && index.required &&
                        std::all_of(index.fields.begin(), index.fields.end(), [&](const QString& f) {
                            const auto c = std::find_if(src.cols.begin(), src.cols.end(),
                                                        [&](const Col& col) { return same(col.name, f); });
                            return c != src.cols.end() && alike[s][size_t(c - src.cols.begin())];
                        })) {
                        wholeRow(s);
                        more = true;
                        break;
                    }
                }
            }
        }
    };
    // A source's row number decides nothing where the keys and the sources before it already
    // tell its row.
    spread();
    // Sources are taken in written order. One whose row is already told decides nothing. Otherwise
    // its row number decides, and once it is known its row is told, so its fields spread further.
    // Example: FROM o INNER JOIN c ON o.cid = c.id ORDER BY o.id, with unique Required indexes on
    // o.id and c.id: o becomes whole, o.cid then c.id become alike, then c is whole, so no number
    // is needed.
    for (int s : sourcesAsWritten(select)) {
        deciding[size_t(s)] = !whole[size_t(s)];
        if (!whole[size_t(s)]) {
            wholeRow(size_t(s));
            spread();
        }
    }
    return deciding;
}

QString SqlTranslator::coerce(const QString& sql, Ty from, Ty to) const
{
    // A whole value in a Currency context is scaled by ten thousand: 3 is written (3*10000), that
    // is 30000.
    if (to == Ty::Currency && (from == Ty::Integer || from == Ty::Long || from == Ty::Bool))
        return u'(' + sql + QStringLiteral("*10000)");
    return sql;
}

QString SqlTranslator::numberLiteral(const Expr& e, Ty ctx) const
{
    const bool decimal = e.text.contains(u'.');
    // A number is written as Currency's raw value in a Currency context, and also where it has a
    // decimal point and nothing fixes its type. Text Currency cannot read raises overflow.
    // Otherwise the text stands as written.
    if (ctx == Ty::Currency || (decimal && (ctx == Ty::Unknown || ctx == Ty::NumLit))) {
        const auto c = Currency::parse(e.text);
        if (!c)
            raiseOverflow();
        return QString::number(c->raw());
    }
    return e.text;
}

void SqlTranslator::addParameter(const Expr& e, Ty ctx)
{
    ParameterSlot slot;
    // Source 0 is the statement's own: the slot keeps the parameter's number for the caller's
    // value.
    if (currentSource_ == 0) {
        slot.outer = e.param;
    } else {
        const Params& stored = parameterSources_[currentSource_];
        // Inside a saved query the slot takes its stored value. Too few values raise too few
        // parameters with the count needed, e.g. 3 for the third ?.
        if (e.param >= int(stored.size()))
            Raise(err::TooFewParameters, QString::number(e.param + 1));
        slot.stored = stored[e.param];
    }
    slot.type = fieldTypeOf(ctx, &slot.typed);
    // A number literal's context gives no type the value can be stored as, so the slot stays
    // untyped.
    if (ctx == Ty::NumLit)
        slot.typed = false;
    out_.parameters.push_back(slot);
}

// Parameters are numbered in the order they are written out, so every sub-expression is written
// into a local before it is put together: the order of function arguments is not fixed in C++.
SqlTranslator::Gen SqlTranslator::gen(const Expr& e, Ty ctx, bool write)
{
    // Each level of an expression counts toward MaxDepth. With write false only the type is worked
    // out and no parameter slot is added; infer relies on that, so slots follow the written text
    // alone.
    sql::Descent down(depth_);
    using K = Expr::Kind;
    switch (e.kind) {
    case K::Number:
        // A lone number keeps NumLit so the operator around it picks its type.
        return {write ? numberLiteral(e, ctx) : QString(), Ty::NumLit};
    case K::String:
        // Against a date, a string literal is read as a date and written in the stored text form;
        // text that is no date raises type mismatch.
        if (ctx == Ty::Date) {
            QDate d;
            int secs = 0;
            if (!ParseDateText(e.text, d, secs))
                mismatch(e.position);
            return {literal(QString::fromLatin1(StoredDateText(d, secs))), Ty::StrLit};
        }
        // Every other string literal compares case-blind.
        return {caseBlind(literal(e.text)), Ty::StrLit};
    case K::Null:
        return {QStringLiteral("NULL"), Ty::Unknown};
    case K::Param:
        // A parameter gets its slot only when written, so typing it first does not add a second
        // one.
        if (write)
            addParameter(e, ctx);
        return {QStringLiteral("?"), Ty::Unknown};
    case K::Column: {
        const Resolved r = resolve(e);
        const Col& c = columnOf(r);
        const QString ref = quoted(scopes_[r.level]->sources[r.source].alias) + u'.' + quoted(c.name);
        // The column's own type is returned even where its text is scaled to Currency.
        return {coerce(ref, c.ty, ctx), c.ty};
    }
    case K::Negate: {
        const Ty t = infer(*e.args[0]);
        if (!(numeric(t) || adapts(t)))
            mismatch(e.position);
        // An adapting operand, a literal or parameter, is written in the caller's context.
        const Ty inner = adapts(t) ? ctx : t;
        QString s;
        if (write)
            s = QStringLiteral("(-") + gen(*e.args[0], inner, true).sql + u')';
        return {coerce(s, t, ctx), t};
    }
    case K::Binary: {
        const Expr& a = *e.args[0];
        const Expr& b = *e.args[1];
        const Ty ta = infer(a), tb = infer(b);
        const QString op = e.text;
        auto textOk = [](Ty t) { return textual(t) || t == Ty::Unknown; };
        const bool texts = (textual(ta) && (textual(tb) || tb == Ty::Unknown)) || (textual(tb) && ta == Ty::Unknown);
        // & always joins texts, with Null taken as empty: name & Null gives name. + joins where
        // one side is text and the other text or a parameter, and a Null side makes the whole
        // Null.
        if (op == QStringLiteral("&") || (op == QStringLiteral("+") && texts)) {
            if (!textOk(ta) || !textOk(tb))
                mismatch(e.position);
            QString s;
            if (write) {
                const QString x = gen(a, Ty::Text, true).sql, y = gen(b, Ty::Text, true).sql;
                s = caseBlind(op == QStringLiteral("&") ? QStringLiteral("(ifnull(%1,'') || ifnull(%2,''))").arg(x, y)
                                                         : QStringLiteral("(%1 || %2)").arg(x, y));
            }
            return {s, Ty::Text};
        }
        // Anything else must be numbers on both sides.
        if (!(numeric(ta) || adapts(ta)) || !(numeric(tb) || adapts(tb)))
            mismatch(e.position);
        // Numbers and parameters on their own count as money, unless the context wants whole
        // numbers or the numbers are whole and written out.
        const bool parameters = (ta == Ty::Unknown || tb == Ty::Unknown) && adapts(ta) && adapts(tb)
                                && ctx != Ty::Integer && ctx != Ty::Long;
        const bool decimal = decimalLiteral(a) || decimalLiteral(b) || parameters;
        if (op == QStringLiteral("*") || op == QStringLiteral("/")) {
            // Division is always money, through cdiv. Multiplication is money where a side is
            // Currency, a decimal literal or a money parameter, through cmul. Both sides are
            // written as Currency, so price * 2 writes the 2 as Currency's raw value.
            const bool money = op == QStringLiteral("/") || ta == Ty::Currency || tb == Ty::Currency || decimal
                               || (ctx == Ty::Currency && (adapts(ta) || adapts(tb)));
            if (money) {
                QString s;
                if (write) {
                    const QString x = gen(a, Ty::Currency, true).sql;
                    const QString y = gen(b, Ty::Currency, true).sql;
                    s = QStringLiteral("%1(%2, %3)")
                            .arg(op == QStringLiteral("*") ? QStringLiteral("cmul") : QStringLiteral("cdiv"), x, y);
                }
                return {s, Ty::Currency};
            }
            const Ty t = unify(ta, tb, e.position);
            // Whole multiplication: two adapting operands are written as Long.
            const Ty target = adapts(t) ? Ty::Long : t;
            QString s;
            if (write) {
                const QString x = gen(a, target, true).sql;
                const QString y = gen(b, target, true).sql;
                s = QStringLiteral("(%1 * %2)").arg(x, y);
            }
            // 2 * 3 stays NumLit so the context decides its type; anything else multiplied whole
            // is Long.
            const Ty rt = adapts(t) && adapts(ta) && adapts(tb) ? t : Ty::Long;
            return {coerce(s, rt, ctx), rt};
        }
        // + and -
        Ty t = unify(ta, tb, e.position);
        Ty target = t;
        // An adapting type becomes Currency for money or a decimal literal, and Long for number
        // literals. Parameters on both sides take the caller's context.
        if (adapts(t)) {
            if (ctx == Ty::Currency || decimal)
                target = Ty::Currency;
            else if (t == Ty::NumLit)
                target = Ty::Long;
            else
                target = ctx;
        }
        QString s;
        if (write) {
            const QString x = gen(a, target, true).sql;
            const QString y = gen(b, target, true).sql;
            s = QStringLiteral("(%1 %2 %3)").arg(x, op, y);
        }
        Ty rt = t;
        // Integer and Bool sums widen to Long.
        if (t == Ty::Bool || t == Ty::Integer)
            rt = Ty::Long;
        if (adapts(t) && decimal)
            rt = Ty::Currency;
        // Written in Currency already, so not scaled again.
        if (adapts(t) && target == Ty::Currency)
            return {s, rt == Ty::NumLit ? Ty::NumLit : rt};
        return {coerce(s, rt, ctx), rt};
    }
    case K::Compare: {
        // Both sides are written in the unified type, so a date field compared with a string
        // literal reads the literal as a date.
        const Ty t = unify(infer(*e.args[0]), infer(*e.args[1]), e.position);
        // Binary values cannot be compared.
        if (t == Ty::Binary)
            mismatch(e.position);
        QString s;
        if (write) {
            QString x = gen(*e.args[0], t, true).sql;
            const QString y = gen(*e.args[1], t, true).sql;
            // = and <> take the case-blind rule of the operands; an order takes the text order.
            if (textual(t) && e.text != QStringLiteral("=") && e.text != QStringLiteral("<>"))
                x = inTextOrder(x);
            s = QStringLiteral("(%1 %2 %3)").arg(x, e.text, y);
        }
        return {s, Ty::Bool};
    }
    case K::And:
    case K::Or: {
        QString s;
        if (write) {
            const QString x = gen(*e.args[0], Ty::Bool, true).sql;
            const QString y = gen(*e.args[1], Ty::Bool, true).sql;
            s = QStringLiteral("(%1 %2 %3)").arg(x, e.kind == K::And ? QStringLiteral("AND") : QStringLiteral("OR"), y);
        } else {
            // Without writing, the operands are still typed, so a mismatch inside them raises in
            // the typing pass.
            infer(*e.args[0]);
            infer(*e.args[1]);
        }
        return {s, Ty::Bool};
    }
    case K::Not: {
        QString s = write ? QStringLiteral("(NOT %1)").arg(gen(*e.args[0], Ty::Bool, true).sql) : QString();
        if (!write)
            infer(*e.args[0]);
        return {s, Ty::Bool};
    }
    case K::Like: {
        const Ty t = infer(*e.args[0]);
        const Ty p = infer(*e.args[1]);
        // Both the value and the pattern must be text, or a parameter or Null.
        if (!(textual(t) || t == Ty::Unknown) || !(textual(p) || p == Ty::Unknown))
            mismatch(e.position);
        QString s;
        if (write) {
            const QString x = gen(*e.args[0], Ty::Text, true).sql;
            const QString y = gen(*e.args[1], Ty::Text, true).sql;
            s = QStringLiteral("(%1 %2 %3)").arg(x, e.negated ? QStringLiteral("NOT LIKE") : QStringLiteral("LIKE"), y);
        }
        return {s, Ty::Bool};
    }
    case K::Between: {
        // The value and both bounds share one type, and a text value is compared in the text
        // order.
        Ty t = unify(infer(*e.args[0]), infer(*e.args[1]), e.position);
        t = unify(t, infer(*e.args[2]), e.position);
        QString s;
        if (write) {
            QString x = gen(*e.args[0], t, true).sql;
            const QString lo = gen(*e.args[1], t, true).sql;
            const QString hi = gen(*e.args[2], t, true).sql;
            if (textual(t))
                x = inTextOrder(x);
            s = QStringLiteral("(%1 %2 %3 AND %4)")
                    .arg(x, e.negated ? QStringLiteral("NOT BETWEEN") : QStringLiteral("BETWEEN"), lo, hi);
        }
        return {s, Ty::Bool};
    }
    case K::InList: {
        Ty t = infer(*e.args[0]);
        // Each item is unified with the type so far; a mismatch points at the item that broke it.
        for (size_t i = 1; i < e.args.size(); ++i)
            t = unify(t, infer(*e.args[i]), e.args[i]->position);
        QString s;
        if (write) {
            const QString x = gen(*e.args[0], t, true).sql;
            QStringList items;
            for (size_t i = 1; i < e.args.size(); ++i)
                items << gen(*e.args[i], t, true).sql;
            s = QStringLiteral("(%1 %2 (%3))").arg(x, e.negated ? QStringLiteral("NOT IN") : QStringLiteral("IN"),
                                                  items.join(QStringLiteral(", ")));
        }
        return {s, Ty::Bool};
    }
    case K::InSelect: {
        const Analysis& sub = analyze(*e.select);
        // IN compares with one column; a subquery selecting more raises syntax error.
        if (sub.out.size() != 1)
            Raise(err::SyntaxError, text_.mid(e.position, 30).trimmed(),
                  QStringLiteral("（子查询只能有一个字段）"));
        const Ty t = unify(infer(*e.args[0]), sub.out[0].ty, e.position);
        QString s;
        if (write) {
            // The subquery is written with its own parameter source and is not a top-level select.
            const QString left = gen(*e.args[0], t, true).sql;
            s = QStringLiteral("(%1 %2 (%3))").arg(left, e.negated ? QStringLiteral("NOT IN") : QStringLiteral("IN"),
                                                  emitSelect(*e.select, false, false));
        }
        return {s, Ty::Bool};
    }
    case K::IsNull: {
        // Any type can be tested for Null.
        const Ty t = infer(*e.args[0]);
        QString s;
        if (write)
            s = QStringLiteral("(%1 %2)").arg(gen(*e.args[0], t, true).sql,
                                             e.negated ? QStringLiteral("IS NOT NULL") : QStringLiteral("IS NULL"));
        return {s, Ty::Bool};
    }
    case K::Exists: {
        // EXISTS needs the subquery analyzed but uses no column of it.
        analyze(*e.select);
        QString s;
        if (write)
            s = QStringLiteral("EXISTS (%1)").arg(emitSelect(*e.select, false, false));
        return {s, Ty::Bool};
    }
    case K::Subquery: {
        const Analysis& sub = analyze(*e.select);
        // A value subquery must select exactly one column.
        if (sub.out.size() != 1)
            Raise(err::SyntaxError, text_.mid(e.position, 30).trimmed(),
                  QStringLiteral("（子查询只能有一个字段）"));
        const Ty t = sub.out[0].ty;
        QString s;
        if (write) {
            s = u'(' + emitSelect(*e.select, false, false) + u')';
            // A text value keeps the case-blind rule outside its parentheses.
            if (textual(t))
                s = caseBlind(s);
        }
        return {coerce(s, t, ctx), t};
    }
    case K::Function:
        return genFunction(e, ctx, write);
    }
    // Reached only for a kind no case above handles.
    mismatch(e.position);
}

SqlTranslator::Gen SqlTranslator::genFunction(const Expr& e, Ty ctx, bool write)
{
    const QString& f = e.text;
    const size_t argc = e.args.size();
    // Checks the argument count; a star argument is allowed only in count.
    auto arity = [&](size_t lo, size_t hi) {
        if (argc < lo || argc > hi || (e.star && f != QStringLiteral("count")))
            Raise(err::SyntaxError, text_.mid(e.position, 30).trimmed(),
                  QStringLiteral("（函数“%1”的参数个数不对）").arg(f));
    };
    // Arguments are written only in the writing pass and in the order called, which fixes the
    // order of their parameter slots.
    auto arg = [&](size_t i, Ty t) { return write ? gen(*e.args[i], t, true).sql : QString(); };

    if (f == QStringLiteral("count")) {
        // count(*) and count(x) are always Long.
        if (e.star)
            return {QStringLiteral("count(*)"), Ty::Long};
        arity(1, 1);
        const Ty t = infer(*e.args[0]);
        return {coerce(QStringLiteral("count(%1)").arg(arg(0, t)), Ty::Long, ctx), Ty::Long};
    }
    if (f == QStringLiteral("sum")) {
        arity(1, 1);
        const Ty t = infer(*e.args[0]);
        if (!(numeric(t) || adapts(t)))
            mismatch(e.position);
        // The sum of money, of a parameter or of a decimal literal is Currency; of whole numbers,
        // Long.
        if (t == Ty::Currency || t == Ty::Unknown || decimalLiteral(*e.args[0]))
            return {QStringLiteral("sum(%1)").arg(arg(0, Ty::Currency)), Ty::Currency};
        return {coerce(QStringLiteral("sum(%1)").arg(arg(0, Ty::Long)), Ty::Long, ctx), Ty::Long};
    }
    if (f == QStringLiteral("min") || f == QStringLiteral("max")) {
        arity(1, 1);
        Ty t = infer(*e.args[0]);
        // A bare literal gets a definite type, as in analyze: max(1.5) is Currency.
        if (t == Ty::NumLit)
            t = decimalLiteral(*e.args[0]) ? Ty::Currency : Ty::Long;
        if (textual(t))
            return {caseBlind(QStringLiteral("%1(%2)").arg(f, inTextOrder(arg(0, t)))), t};
        return {coerce(QStringLiteral("%1(%2)").arg(f, arg(0, t)), t, ctx), t};
    }
    if (f == QStringLiteral("trim") || f == QStringLiteral("ltrim") || f == QStringLiteral("rtrim")) {
        arity(1, 1);
        const Ty t = infer(*e.args[0]);
        if (!(textual(t) || t == Ty::Unknown))
            mismatch(e.position);
        return {caseBlind(QStringLiteral("%1(%2)").arg(f, arg(0, Ty::Text))), Ty::Text};
    }
    if (f == QStringLiteral("left") || f == QStringLiteral("mid")) {
        if (f == QStringLiteral("left"))
            arity(2, 2);
        else
            arity(2, 3);
        const Ty t = infer(*e.args[0]);
        if (!(textual(t) || t == Ty::Unknown))
            mismatch(e.position);
        const QString text = arg(0, Ty::Text);
        const QString start = arg(1, Ty::Long);
        const QString length = argc == 3 ? arg(2, Ty::Long) : QString();
        // Both map to substr, counting from 1: left(s, 3) is substr(s, 1, 3), mid(s, 2) is
        // substr(s, 2).
        QString s = f == QStringLiteral("left")
                        ? QStringLiteral("substr(%1, 1, %2)").arg(text, start)
                        : QStringLiteral("substr(%1, %2").arg(text, start)
                              + (argc == 3 ? QStringLiteral(", ") + length : QString()) + u')';
        return {caseBlind(s), Ty::Text};
    }
    if (f == QStringLiteral("len")) {
        arity(1, 1);
        const Ty t = infer(*e.args[0]);
        if (!(textual(t) || t == Ty::Unknown))
            mismatch(e.position);
        // The length of the text, as Long.
        return {coerce(QStringLiteral("length(%1)").arg(arg(0, Ty::Text)), Ty::Long, ctx), Ty::Long};
    }
    if (f == QStringLiteral("int")) {
        arity(1, 1);
        const Ty t = infer(*e.args[0]);
        if (!(numeric(t) || adapts(t)))
            mismatch(e.position);
        // Money is cut to a whole through cint. A whole number is written as it is, a literal as
        // Long.
        if (t == Ty::Currency || t == Ty::Unknown || decimalLiteral(*e.args[0]))
            return {QStringLiteral("cint(%1)").arg(arg(0, Ty::Currency)), Ty::Currency};
        const Ty rt = t == Ty::NumLit ? Ty::Long : t;
        return {coerce(arg(0, rt), rt, ctx), rt};
    }
    if (f == QStringLiteral("year") || f == QStringLiteral("month") || f == QStringLiteral("day")) {
        arity(1, 1);
        const Ty t = infer(*e.args[0]);
        if (!(t == Ty::Date || t == Ty::Unknown))
            mismatch(e.position);
        // Reads characters 1-4, 6-7 and 9-10 of the date as stored and makes them whole numbers.
        const QString range = f == QStringLiteral("year") ? QStringLiteral("1, 4")
                              : f == QStringLiteral("month") ? QStringLiteral("6, 2")
                                                             : QStringLiteral("9, 2");
        const QString s = QStringLiteral("CAST(substr(%1, %2) AS INTEGER)").arg(arg(0, Ty::Date), range);
        return {coerce(s, Ty::Integer, ctx), Ty::Integer};
    }
    if (f == QStringLiteral("format")) {
        arity(2, 2);
        const Ty t = infer(*e.args[0]);
        // The pattern must be a string literal, written as given to msformat.
        if (!(t == Ty::Date || t == Ty::Unknown) || e.args[1]->kind != Expr::Kind::String)
            mismatch(e.position);
        return {caseBlind(QStringLiteral("msformat(%1, %2)").arg(arg(0, Ty::Date), literal(e.args[1]->text))), Ty::Text};
    }
    // The currency functions may also be called by name; every argument must be numeric and is
    // written as Currency.
    if (f == QStringLiteral("cmul") || f == QStringLiteral("cdiv") || f == QStringLiteral("cmulfloor") || f == QStringLiteral("cdivfloor") || f == QStringLiteral("cfloor")) {
        const size_t n = f == QStringLiteral("cfloor") ? 1 : 2;
        arity(n, n);
        for (size_t i = 0; i < n; ++i) {
            const Ty t = infer(*e.args[i]);
            if (!(numeric(t) || adapts(t)))
                mismatch(e.args[i]->position);
        }
        const QString x = arg(0, Ty::Currency);
        const QString y = n == 2 ? arg(1, Ty::Currency) : QString();
        const QString s = n == 1 ? QStringLiteral("cfloor(%1)").arg(x) : QStringLiteral("%1(%2, %3)").arg(f, x, y);
        return {s, Ty::Currency};
    }
    // Any other name raises undefined function.
    Raise(err::UndefinedFunction, f);
}

// ---------------------------------------------------------------- statements

QString SqlTranslator::emitTableRef(const TableRef& ref, const Analysis& a, int& leaf)
{
    // leaf is the number of the next source, matching addSources' numbering.
    sql::Descent down(depth_);
    if (ref.join != TableRef::Join::None) {
        // Sources were listed left before right; keep that numbering whatever is written first.
        const int first = leaf;
        // The right side starts after every leaf of the left, whichever side is written first.
        int l = first, r = first + leafCount(*ref.left);
        QString s;
        if (ref.join == TableRef::Join::Right) {
            const QString right = emitTableRef(*ref.right, a, r);
            const QString left = emitTableRef(*ref.left, a, l);
            s = QStringLiteral("(%1 LEFT JOIN %2 ON %3)").arg(right, left, emitExpr(*ref.on, Ty::Bool));
        } else {
            const QString left = emitTableRef(*ref.left, a, l);
            const QString right = emitTableRef(*ref.right, a, r);
            s = QStringLiteral("(%1 %2 JOIN %3 ON %4)")
                    .arg(left, ref.join == TableRef::Join::Left ? QStringLiteral("LEFT") : QStringLiteral("INNER"), right,
                         emitExpr(*ref.on, Ty::Bool));
        }
        // r ends past the last leaf of the right side, which is the last of the whole join.
        leaf = r;
        return s;
    }
    const Source& src = a.sources[leaf++];
    // A subquery is written with no outer scopes and with its own parameter source, as it was
    // analyzed.
    if (src.derived) {
        const int saved = currentSource_;
        auto savedScopes = scopes_;
        scopes_.clear();
        currentSource_ = src.parameterSource;
        // A saved query named in its own WHERE (or a query that names it there) is met only here.
        if (!src.queryName.isEmpty())
            expanding_.push_back(src.queryName);
        // A subquery inside FROM is not top-level, but its rows are shown through the select
        // around it.
        const QString inner = emitSelect(*src.derived, false, true);
        if (!src.queryName.isEmpty())
            expanding_.pop_back();
        scopes_ = savedScopes;
        currentSource_ = saved;
        return QStringLiteral("(%1) AS %2").arg(inner, quoted(src.alias));
    }
    return QStringLiteral("%1 AS %2").arg(quoted(src.table), quoted(src.alias));
}

QString SqlTranslator::emitSelect(const Select& select, bool topLevel, bool rowsShown)
{
    // The analysis comes first, so every source and type is known before any text is written.
    const Analysis& a = analyze(select);
    sql::Descent down(depth_);
    const int savedSource = currentSource_;
    auto found = selectSource_.find(&select);
    // A select reached through a saved query reads that query's stored values.
    if (found != selectSource_.end())
        currentSource_ = found->second;
    scopes_.push_back(&a);
    checkAggregate(select, a);
    // The keys of the order as result columns (-1 for one that is none).
    std::vector<const OutCol*> byNames;
    std::vector<int> columns;
    std::vector<bool> descending;
    for (const auto& o : select.orderBy) {
        Resolved r;
        const OutCol* byName = nullptr;
        // An unqualified name no source has is looked up among result names; the last match wins.
        if (o.expr->kind == Expr::Kind::Column && o.expr->qualifier.isEmpty() && !tryResolve(*o.expr, r))
            for (const OutCol& oc : a.out)
                if (same(oc.name, o.expr->text))
                    byName = &oc;
        byNames.push_back(byName);
        columns.push_back(byName ? int(byName - a.out.data()) : resultColumn(*o.expr, a));
        descending.push_back(o.descending);
    }
    // Rows that tie on every key of the order come in the order they were written: the row
    // numbers of the sources break the ties, those of subqueries carried out of them. Where
    // every key is a result column the rows come with their numbers and the layer puts the ties
    // in order once they are read, so the file's plan stays that of the keys alone (an index
    // that holds more columns than the keys gives its order without a sort); else the file
    // orders by the numbers after the keys.
    const bool numbered = !a.aggregate && !select.distinct && (!select.orderBy.empty() || rowCarriers_.count(&select));
    if (numbered)
        for (const Source& src : a.sources)
            if (src.derived && carriesRowNumber(*src.derived))
                rowCarriers_.insert(src.derived);
    // All numbers, for carrying out; the ones that decide ties, for the order.
    const std::vector<QString> ties = numbered ? rowNumbers(select, a) : std::vector<QString>();
    // Only the numbers that can decide: where the keys tell each source's row, none is read.
    const std::vector<QString> orderTies = numbered && !select.orderBy.empty()
                                               ? rowNumbers(select, a, decidingSources(select, a, columns))
                                               : std::vector<QString>();
    // Where the first key is a text no index gives, the file sorts every row by its sort key
    // anyway: the numbers after the keys cost it next to nothing there.
    const std::vector<OrderKey> orderKeys = topLevel ? keysInMemory(columns, descending, a) : std::vector<OrderKey>();
    // A first text key the layer cannot order makes the file build a sort key for every row.
    const bool sortsEveryRow = !select.orderBy.empty() && orderKeys.empty()
                               && textual(byNames[0] ? byNames[0]->ty : infer(*select.orderBy[0].expr));
    // Ties are broken after reading only at top level, and only where every key is a result
    // column.
    const bool tiesInMemory = topLevel && !orderTies.empty() && !sortsEveryRow
                              && std::none_of(columns.begin(), columns.end(), [](int c) { return c < 0; });

    QString s = select.distinct ? QStringLiteral("SELECT DISTINCT ") : QStringLiteral("SELECT ");
    for (size_t i = 0; i < a.out.size(); ++i) {
        const OutCol& oc = a.out[i];
        if (i)
            s += QStringLiteral(", ");
        if (!oc.expr) {
            const Source& src = a.sources[oc.source];
            s += quoted(src.alias) + u'.' + quoted(src.cols[oc.column].name);
        } else {
            // A top-level item that is a lone parameter records the slot that fills it, so run can
            // give the column that value's type. The list is sized only when such an item exists.
            if (topLevel && oc.expr->kind == Expr::Kind::Param)
                out_.columns.resize(a.out.size());
            const size_t slot = out_.parameters.size();
            s += emitExpr(*oc.expr, oc.ty == Ty::Currency ? Ty::Currency : Ty::Unknown);
            if (topLevel && oc.expr->kind == Expr::Kind::Param)
                out_.columns[i].parameterSlot = int(slot);
        }
        s += QStringLiteral(" AS ") + quoted(oc.name);
    }
    // The carried number is that of the first source with one, appended under the hidden name.
    if (rowCarriers_.count(&select) && !ties.empty())
        s += QStringLiteral(", ") + ties.front() + QStringLiteral(" AS ") + quoted(CarriedRowNumber);
    if (tiesInMemory) {
        // The deciding numbers follow the result columns, unnamed; rowNumbers tells the layer how
        // many there are.
        for (const QString& tie : orderTies)
            s += QStringLiteral(", ") + tie;
        for (size_t i = 0; i < columns.size(); ++i)
            out_.tieKeys.push_back({columns[i], textual(a.out[size_t(columns[i])].ty), descending[i]});
        out_.rowNumbers = int(orderTies.size());
    }
    // One leaf counter runs across every comma-separated item of FROM.
    if (!select.from.empty()) {
        s += QStringLiteral(" FROM ");
        int leaf = 0;
        for (size_t i = 0; i < select.from.size(); ++i) {
            if (i)
                s += QStringLiteral(", ");
            s += emitTableRef(*select.from[i], a, leaf);
        }
    }
    if (select.where) {
        s += QStringLiteral(" WHERE ") + emitExpr(*select.where, Ty::Bool);
        // Each implied condition is added with AND after the statement's own, so a partial index
        // can serve the query.
        for (const QString& implied : impliedIndexConditions(*select.where, a))
            s += QStringLiteral(" AND ") + implied;
    }
    // A number there would be taken as a column's position by the file's engine.
    auto noConstant = [&](const Expr& x) {
        // Checked only after the items and WHERE are written, so an error there raises first.
        if (x.kind == Expr::Kind::Number)
            Raise(err::SyntaxError, text_.mid(x.position, 30).trimmed(), QStringLiteral("（不能按常数排序或分组）"));
    };
    for (const auto& g : select.groupBy)
        noConstant(*g);
    for (const auto& o : select.orderBy)
        noConstant(*o.expr);
    // Groups are made under the case-blind rule and come out in the order of their keys, text
    // keys in the text order, unless the statement orders them itself.
    if (!select.groupBy.empty()) {
        s += QStringLiteral(" GROUP BY ");
        for (size_t i = 0; i < select.groupBy.size(); ++i) {
            const Gen g = gen(*select.groupBy[i], Ty::Unknown, true);
            s += (i ? QStringLiteral(", ") : QStringLiteral("")) + g.sql;
        }
    }
    if (select.having)
        s += QStringLiteral(" HAVING ") + emitExpr(*select.having, Ty::Bool);
    const bool textKey = std::any_of(select.groupBy.begin(), select.groupBy.end(),
                                     [this](const auto& g) { return textual(infer(*g)); });
    // Where every key is a result column, text keys are ordered under NOCASE, the order the
    // file's indexes keep (so an index can give the order), and the rows are put in the text
    // order once read; else text keys are ordered by the text order in the file.
    if (rowsShown && select.orderBy.empty() && textKey) {
        std::vector<int> columns;
        for (const auto& g : select.groupBy)
            columns.push_back(resultColumn(*g, a));
        const std::vector<OrderKey> keys =
            topLevel ? keysInMemory(columns, std::vector<bool>(columns.size(), false), a) : std::vector<OrderKey>();
        s += QStringLiteral(" ORDER BY ");
        for (size_t i = 0; i < select.groupBy.size(); ++i) {
            const Gen g = gen(*select.groupBy[i], Ty::Unknown, true);
            s += (i ? QStringLiteral(", ") : QStringLiteral(""))
                 + (textual(g.ty) ? (keys.empty() ? sortKey(g.sql) : caseBlind(g.sql)) : g.sql);
        }
        if (topLevel)
            out_.textOrder = keys;
    }
    if (!select.orderBy.empty()) {
        const std::vector<OrderKey>& keys = orderKeys;
        s += QStringLiteral(" ORDER BY ");
        for (size_t i = 0; i < select.orderBy.size(); ++i) {
            const auto& o = select.orderBy[i];
            if (i)
                s += QStringLiteral(", ");
            // A later key only breaks the ties of the earlier ones: its few rows compare in
            // place, where a sort key would be made for every row.
            auto textOrder = [&](const QString& sql) {
                return !keys.empty() ? caseBlind(sql) : i == 0 ? sortKey(sql) : inTextOrder(sql);
            };
            // A key found by result name is written as that quoted name.
            if (const OutCol* byName = byNames[i]) {
                s += textual(byName->ty) ? textOrder(quoted(byName->name)) : quoted(byName->name);
            } else {
                const Gen g = gen(*o.expr, Ty::Unknown, true);
                s += textual(g.ty) ? textOrder(g.sql) : g.sql;
            }
            if (o.descending)
                s += QStringLiteral(" DESC");
        }
        // Numbers not handled after reading go after the keys in the file's ORDER BY.
        if (!tiesInMemory)
            for (const QString& tie : orderTies)
                s += QStringLiteral(", ") + tie;
        if (topLevel)
            out_.textOrder = keys;
    }
    // The scope and parameter source are restored for the select around this one.
    scopes_.pop_back();
    currentSource_ = savedSource;
    return s;
}

Translation SqlTranslator::run(const QString& statement)
{
    text_ = statement;
    // Saved queries met later add their lengths to this.
    expandedLength_ = statement.size();
    queries_.push_back(sql::SqlParser::parse(statement));
    const Statement& st = queries_.front();
    out_.kind = st.kind;
    out_.parameterCount = st.parameterCount;
    switch (st.kind) {
    case Statement::Kind::Select: {
        // The top select's parameters are the caller's.
        selectSource_[st.select.get()] = 0;
        const Analysis& a = analyze(*st.select);
        std::vector<ResultColumn> cols(a.out.size());
        out_.columns.clear();
        // Written before the columns are copied, since writing records which item takes a
        // parameter slot.
        const QString sql = emitSelect(*st.select, true, true);
        for (size_t i = 0; i < a.out.size(); ++i) {
            cols[i].name = a.out[i].name;
            // A column of no field type (a lone parameter, say) is marked untyped.
            cols[i].type = fieldTypeOf(a.out[i].ty, &cols[i].typed);
            cols[i].size = a.out[i].size;
            if (i < out_.columns.size())
                cols[i].parameterSlot = out_.columns[i].parameterSlot;
        }
        out_.columns = std::move(cols);
        out_.sql = sql.toUtf8();
        const sql::Select& s = *st.select;
        // A plain SELECT * of one table with nothing else names that table, so the layer knows the
        // rows are whole rows of it.
        if (!s.distinct && s.groupBy.empty() && !s.having && s.orderBy.empty() && s.items.size() == 1
            && s.items[0].star && s.items[0].starQualifier.isEmpty() && a.sources.size() == 1
            && !a.sources[0].table.isEmpty() && !a.sources[0].derived)
            out_.wholeRowsOf = a.sources[0].table;
        break;
    }
    case Statement::Kind::Insert: {
        const TableDef* t = writtenTable(st.table);
        out_.table = t->name;
        QList<int> targets;
        // Without a column list the values fill every field in table order.
        if (st.columns.isEmpty()) {
            for (int i = 0; i < t->fields.size(); ++i)
                targets << i;
        } else {
            for (const QString& c : st.columns) {
                const int i = t->fieldIndex(c);
                if (i < 0)
                    Raise(err::UnknownInsertField, c);
                targets << i;
            }
        }
        // A values count that differs from the field count raises.
        if (int(st.values.size()) != targets.size())
            Raise(err::ValueCountMismatch);
        QStringList names, values;
        for (int k = 0; k < targets.size(); ++k) {
            const FieldDef& f = t->fields[targets[k]];
            names << quoted(f.name);
            const Ty target = tyOf(f.type);
            const Ty given = infer(*st.values[k]);
            // The value must fit the field's type; it is then written in that type, e.g. a whole
            // number for a Currency field is scaled.
            unify(target, given, st.values[k]->position);
            values << emitExpr(*st.values[k], target);
        }
        const QString body = QStringLiteral("INTO %1 (%2) VALUES (%3)").arg(quoted(t->name), names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
        out_.sql = (QStringLiteral("INSERT ") + body).toUtf8();
        // The same insert, but rows the file refuses are skipped.
        out_.sqlSkippingRefused = (QStringLiteral("INSERT OR IGNORE ") + body).toUtf8();
        break;
    }
    case Statement::Kind::Update:
    case Statement::Kind::Delete: {
        const TableDef* t = writtenTable(st.table);
        out_.table = t->name;
        // One scope holds the table under its own name, so qualifiers must use that name.
        Analysis scope;
        Source s;
        s.alias = t->name;
        s.table = t->name;
        for (const FieldDef& f : t->fields)
            s.cols.push_back({f.name, tyOf(f.type), f.size});
        scope.sources.push_back(s);
        scopes_.push_back(&scope);
        QString body;
        if (st.kind == Statement::Kind::Update) {
            QStringList sets;
            for (const auto& [column, value] : st.assignments) {
                const int i = t->fieldIndex(column);
                // An unknown field raises too few parameters, one, as unknown names do in resolve.
                if (i < 0)
                    Raise(err::TooFewParameters, QStringLiteral("1"), QStringLiteral("（未知的名称“%1”）").arg(column));
                const Ty target = tyOf(t->fields[i].type);
                unify(target, infer(*value), value->position);
                sets << quoted(t->fields[i].name) + QStringLiteral(" = ") + emitExpr(*value, target);
            }
            body = QStringLiteral("%1 SET %2").arg(quoted(t->name), sets.join(QStringLiteral(", ")));
        } else {
            body = QStringLiteral("FROM %1").arg(quoted(t->name));
        }
        if (st.where)
            body += QStringLiteral(" WHERE ") + emitExpr(*st.where, Ty::Bool);
        scopes_.pop_back();
        if (st.kind == Statement::Kind::Update) {
            out_.sql = (QStringLiteral("UPDATE ") + body).toUtf8();
            out_.sqlSkippingRefused = (QStringLiteral("UPDATE OR IGNORE ") + body).toUtf8();
        } else {
            // DELETE gets no skipping form.
            out_.sql = (QStringLiteral("DELETE ") + body).toUtf8();
        }
        break;
    }
    case Statement::Kind::CreateTable:
        // A table definition is passed on as parsed, with no SQL text.
        out_.definition = st.definition;
        out_.table = st.table;
        break;
    case Statement::Kind::DropTable:
        out_.table = st.table;
        break;
    }
    // What the engine reads of a statement.
    if (std::max(out_.sql.size(), out_.sqlSkippingRefused.size()) > EngineMaxLength)
        Raise(err::QueryTooComplex, QStringLiteral("（转换后的语句超过 %1 字节）").arg(EngineMaxLength));
    if (out_.parameters.size() > size_t(EngineMaxParameters))
        Raise(err::QueryTooComplex, QStringLiteral("（参数超过 %1 个）").arg(EngineMaxParameters));
    // out_ is moved out, which ends this translator's use.
    return std::move(out_);
}

}  // namespace ms::dao
