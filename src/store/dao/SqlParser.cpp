/*
 * Turns statement text into a Statement tree by recursive descent. tokenize first splits the whole
 * text into tokens that end with an End token. statement then picks the statement kind from the
 * first keyword, and the expression methods go from Or down to primary, one method per precedence
 * level. Every Descent guard shares depth_, so nesting past MaxDepth raises "query too complex";
 * listItem caps each list. parse checks the finished tree again with Depth, and params_ numbers
 * each ? in the order it is met.
 */
#include "store/dao/SqlParser.h"

#include "store/dao/DaoError.h"

#include <cstring>

namespace ms::dao::sql {

namespace {

// These words can be names only when bracketed; isReserved compares them without regard to case.
const char* const kReserved[] = {
    "select", "from", "where", "group", "by", "having", "order", "asc", "desc", "and", "or",
    "not", "like", "between", "in", "is", "null", "as", "inner", "left", "right", "outer",
    "join", "on", "distinct", "all", "insert", "into", "values", "update", "set", "delete",
    "create", "table", "drop", "exists",
};

// Letters, underscore and any non-ASCII character that is neither space nor punctuation can start
// a name.
bool identStart(QChar c)
{
    return c.isLetter() || c == u'_' || (c.unicode() >= 0x80 && !c.isSpace() && !c.isPunct());
}

// Digits may follow the first character but not start a name.
bool identPart(QChar c) { return identStart(c) || c.isDigit(); }

}  // namespace

SqlParser::SqlParser(const QString& text) : text_(text) {}

Statement SqlParser::parse(const QString& text)
{
    // The length is checked before any tokens are made.
    if (text.size() > MaxLength)
        Raise(err::QueryTooComplex, QStringLiteral("（语句超过 %1 个字符）").arg(MaxLength));
    SqlParser p(text);
    p.tokenize();
    Statement s = p.statement();
    // A chain (a + b + c, a And b And c) is built without going down, yet is as deep as it is long.
    if (Depth(s) > MaxDepth)
        Descent::tooDeep();
    // parameterCount is set only after the depth check passes.
    s.parameterCount = p.params_;
    return s;
}

// Any failure other than "too complex" becomes InvalidOperation. Only a Select is allowed, and the
// number of ? must equal the declared parameters. Example: two ? with one declaration raise
// TooFewParameters with "2"; one ? with two declarations raise InvalidArgument.
Statement SqlParser::parseSavedQuery(const QueryDef& query)
{
    Statement s;
    try {
        s = parse(query.sql);
    } catch (const RuntimeError& e) {
        if (e.number() == err::QueryTooComplex)
            throw;
        Raise(err::InvalidOperation);
    }
    if (s.kind != Statement::Kind::Select)
        Raise(err::InvalidOperation);
    if (s.parameterCount > int(query.parameters.size()))
        Raise(err::TooFewParameters, QString::number(s.parameterCount), QStringLiteral("（查询“%1”）").arg(query.name));
    if (s.parameterCount < int(query.parameters.size()))
        Raise(err::InvalidArgument, QStringLiteral("（查询“%1”的参数过多）").arg(query.name));
    return s;
}

// The check comes before the increment, so entering one more level at MaxDepth raises.
Descent::Descent(int& depth) : depth_(depth)
{
    if (depth_ == MaxDepth)
        tooDeep();
    ++depth_;
}

void Descent::tooDeep()
{
    Raise(err::QueryTooComplex, QStringLiteral("（嵌套超过 %1 层）").arg(MaxDepth));
}

void SqlParser::listItem(int& count)
{
    // count is incremented first, so item MaxListItems + 1 is the first one refused.
    if (++count > MaxListItems)
        Raise(err::QueryTooComplex, QStringLiteral("（列表超过 %1 项）").arg(MaxListItems));
}

// Quotes up to 40 characters from the failing position. At the End token (position n) nothing is
// left to quote, so the last 40 characters of the text are quoted instead.
void SqlParser::fail(int position) const
{
    QString near = text_.mid(position, 40).trimmed();
    if (near.isEmpty())
        near = text_.trimmed().right(40);
    Raise(err::SyntaxError, near);
}

void SqlParser::tokenize()
{
    const QString& s = text_;
    const int n = int(s.size());
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.position = i;
        // A bracketed name runs to the next ], with no escape. An unclosed or empty bracket fails.
        // The bracketed flag keeps a reserved word usable as a name and stops the name from being
        // read as a function.
        if (c == u'[') {
            const int end = int(s.indexOf(u']', i + 1));
            if (end < 0)
                fail(i);
            t.type = Token::Ident;
            t.text = s.mid(i + 1, end - i - 1);
            t.bracketed = true;
            if (t.text.isEmpty())
                fail(i);
            i = end + 1;
        } else if (identStart(c)) {
            int j = i + 1;
            while (j < n && identPart(s[j]))
                ++j;
            t.type = Token::Ident;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit()
                                    && (tokens_.empty() || tokens_.back().type == Token::Op))) {
            int j = i;
            while (j < n && s[j].isDigit())
                ++j;
            // One fraction is read, only when a digit follows the dot, and there is no exponent.
            // "1." gives Number "1" and then Op ".".
            if (j < n && s[j] == u'.' && j + 1 < n && s[j + 1].isDigit()) {
                ++j;
                while (j < n && s[j].isDigit())
                    ++j;
            }
            t.type = Token::Number;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c == u'\'' || c == u'"') {
            int j = i + 1;
            QString value;
            for (;;) {
                if (j >= n)
                    fail(i);
                if (s[j] == c) {
                    if (j + 1 < n && s[j + 1] == c) {
                        value += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                value += s[j++];
            }
            t.type = Token::String;
            t.text = value;
            i = j + 1;
        } else if (c == u'?') {
            t.type = Token::Param;
            t.text = QStringLiteral("?");
            ++i;
        } else {
            // Two-character operators come first, so "<=" is not read as "<" then "=". "!=" is
            // stored as "<>".
            static const char* const ops[] = {"<=", ">=", "<>", "!=", "=", "<", ">", "+", "-",
                                              "*", "/", "&", "(", ")", ",", ".", ";"};
            bool found = false;
            for (const char* op : ops) {
                const int len = int(std::strlen(op));
                if (s.mid(i, len) == QLatin1String(op)) {
                    t.type = Token::Op;
                    t.text = QLatin1String(op);
                    if (t.text == u"!=")
                        t.text = QStringLiteral("<>");
                    i += len;
                    found = true;
                    break;
                }
            }
            if (!found)
                fail(i);
        }
        tokens_.push_back(std::move(t));
    }
    // The End token lets peek and next stop at the text's end instead of running past it.
    Token end;
    end.position = n;
    tokens_.push_back(end);
}

const SqlParser::Token& SqlParser::peek(int ahead) const
{
    // Looking past the end returns the End token.
    const size_t k = std::min(at_ + size_t(ahead), tokens_.size() - 1);
    return tokens_[k];
}

SqlParser::Token SqlParser::next()
{
    Token t = tokens_[at_];
    // next stays on End, so repeated calls keep returning it.
    if (at_ + 1 < tokens_.size())
        ++at_;
    return t;
}

bool SqlParser::isKeyword(const Token& t, const char* word) const
{
    // A bracketed name is never a keyword.
    return t.type == Token::Ident && !t.bracketed
           && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool SqlParser::acceptKeyword(const char* word)
{
    if (!atKeyword(word))
        return false;
    next();
    return true;
}

void SqlParser::expectKeyword(const char* word)
{
    if (!acceptKeyword(word))
        fail(peek().position);
}

bool SqlParser::atOp(const char* op, int ahead) const
{
    const Token& t = peek(ahead);
    return t.type == Token::Op && t.text == QLatin1String(op);
}

bool SqlParser::acceptOp(const char* op)
{
    if (!atOp(op))
        return false;
    next();
    return true;
}

void SqlParser::expectOp(const char* op)
{
    if (!acceptOp(op))
        fail(peek().position);
}

bool SqlParser::isReserved(const Token& t) const
{
    if (t.type != Token::Ident || t.bracketed)
        return false;
    for (const char* w : kReserved)
        if (isKeyword(t, w))
            return true;
    return false;
}

bool SqlParser::atName() const
{
    const Token& t = peek();
    return t.type == Token::Ident && !isReserved(t);
}

QString SqlParser::name()
{
    if (!atName())
        fail(peek().position);
    return next().text;
}

ExprPtr SqlParser::make(Expr::Kind kind, int position)
{
    auto e = std::make_unique<Expr>();
    e->kind = kind;
    e->position = position;
    return e;
}

// Select is only peeked, because select() expects the keyword itself.
Statement SqlParser::statement()
{
    Statement s;
    const Token& first = peek();
    if (atKeyword("select")) {
        s.kind = Statement::Kind::Select;
        s.select = select();
    } else if (acceptKeyword("insert")) {
        s.kind = Statement::Kind::Insert;
        expectKeyword("into");
        s.table = name();
        // The column list is optional. Its length is not matched to the values here.
        if (acceptOp("(")) {
            int count = 0;
            do {
                listItem(count);
                s.columns << name();
            } while (acceptOp(","));
            expectOp(")");
        }
        expectKeyword("values");
        expectOp("(");
        int count = 0;
        do {
            listItem(count);
            s.values.push_back(expr());
        } while (acceptOp(","));
        expectOp(")");
    } else if (acceptKeyword("update")) {
        s.kind = Statement::Kind::Update;
        s.table = name();
        expectKeyword("set");
        int count = 0;
        do {
            listItem(count);
            QString column = name();
            // table.column is accepted only when the qualifier is the updated table, compared
            // without regard to case.
            if (acceptOp(".")) {  // table.column
                if (column.compare(s.table, Qt::CaseInsensitive) != 0)
                    fail(peek().position);
                column = name();
            }
            expectOp("=");
            s.assignments.emplace_back(column, expr());
        } while (acceptOp(","));
        if (acceptKeyword("where"))
            s.where = expr();
    } else if (acceptKeyword("delete")) {
        s.kind = Statement::Kind::Delete;
        // Accepts "Delete From t", "Delete * From t" and "Delete q.* From t"; the qualifier q is
        // not checked against t. "Delete t From x" fails at t, since From is expected.
        if (!acceptOp("*") && atName() && atOp(".", 1)) {
            next();
            next();
            expectOp("*");
        }
        expectKeyword("from");
        s.table = name();
        if (acceptKeyword("where"))
            s.where = expr();
    } else if (acceptKeyword("create")) {
        s.kind = Statement::Kind::CreateTable;
        expectKeyword("table");
        createTable(s);
    } else if (acceptKeyword("drop")) {
        s.kind = Statement::Kind::DropTable;
        expectKeyword("table");
        s.table = name();
    } else {
        // Empty text is a syntax error at 0; any other leading word raises InvalidStatement.
        if (first.type == Token::End)
            fail(0);
        Raise(err::InvalidStatement);
    }
    // One trailing semicolon is allowed; any token after it fails.
    acceptOp(";");
    if (peek().type != Token::End)
        fail(peek().position);
    return s;
}

void SqlParser::createTable(Statement& s)
{
    s.definition.name = name();
    s.table = s.definition.name;
    expectOp("(");
    int count = 0;
    do {
        listItem(count);
        FieldDef f;
        f.name = name();
        // Any identifier is taken as the type, even a reserved or bracketed one.
        const Token typeToken = peek();
        if (typeToken.type != Token::Ident)
            fail(typeToken.position);
        next();
        const QString type = typeToken.text.toLower();
        int size = -1;
        // A size must be a whole number in parentheses.
        if (acceptOp("(")) {
            const Token n = next();
            if (n.type != Token::Number || n.text.contains(u'.'))
                fail(n.position);
            size = n.text.toInt();
            expectOp(")");
        }
        if (type == u"char" || type == u"varchar" || type == u"text" || type == u"string"
            || type == u"character") {
            f.type = FieldType::Text;
            // A text type without a size gets 255. A size outside 1..255 fails, as "varchar(300)"
            // does, and so does a size on any other type.
            f.size = size < 0 ? 255 : size;
            if (f.size < 1 || f.size > 255)
                Raise(err::InvalidFieldType, f.name);
        } else if (size >= 0) {
            Raise(err::InvalidFieldType, f.name);
        } else if (type == u"memo" || type == u"longtext" || type == u"longchar" || type == u"note") {
            f.type = FieldType::Memo;
        } else if (type == u"currency" || type == u"money") {
            f.type = FieldType::Currency;
        } else if (type == u"date" || type == u"datetime" || type == u"time" || type == u"timestamp") {
            f.type = FieldType::Date;
        } else if (type == u"longbinary" || type == u"image" || type == u"oleobject"
                   || type == u"general") {
            f.type = FieldType::Binary;
        } else if (type == u"short" || type == u"smallint" || type == u"integer2") {
            f.type = FieldType::Integer;
        } else {
            Raise(err::InvalidFieldType, f.name);
        }
        s.definition.fields << f;
    } while (acceptOp(","));
    expectOp(")");
}

std::unique_ptr<Select> SqlParser::select()
{
    Descent down(depth_);
    expectKeyword("select");
    auto sel = std::make_unique<Select>();
    if (acceptKeyword("distinct"))
        sel->distinct = true;
    else
        acceptKeyword("all");
    int count = 0;
    do {
        listItem(count);
        SelectItem item;
        if (acceptOp("*")) {
            item.star = true;
        } else if (atName() && atOp(".", 1) && atOp("*", 2)) {
            item.star = true;
            item.starQualifier = next().text;
            next();
            next();
        } else {
            item.expr = expr();
            // A column alias needs AS, unlike a table alias, and may be a quoted string.
            if (acceptKeyword("as"))
                item.alias = peek().type == Token::String ? next().text : name();
        }
        sel->items.push_back(std::move(item));
    } while (acceptOp(","));
    if (acceptKeyword("from")) {
        count = 0;
        do {
            listItem(count);
            sel->from.push_back(tableRef());
        } while (acceptOp(","));
    }
    // The clauses are read only in this fixed order; one out of order is left unread and fails at
    // the end check.
    if (acceptKeyword("where"))
        sel->where = expr();
    if (acceptKeyword("group")) {
        expectKeyword("by");
        count = 0;
        do {
            listItem(count);
            sel->groupBy.push_back(expr());
        } while (acceptOp(","));
    }
    if (acceptKeyword("having"))
        sel->having = expr();
    if (acceptKeyword("order")) {
        expectKeyword("by");
        count = 0;
        do {
            listItem(count);
            OrderItem o;
            o.expr = expr();
            if (acceptKeyword("desc"))
                o.descending = true;
            else
                acceptKeyword("asc");
            sel->orderBy.push_back(std::move(o));
        } while (acceptOp(","));
    }
    return sel;
}

std::unique_ptr<TableRef> SqlParser::tableRef()
{
    Descent down(depth_);
    auto left = primaryRef();
    // Joins fold to the left: "a Inner Join b On x Left Join c On y" becomes ((a, b), c).
    for (;;) {
        TableRef::Join kind;
        if (atKeyword("inner")) {
            kind = TableRef::Join::Inner;
        } else if (atKeyword("left")) {
            kind = TableRef::Join::Left;
        } else if (atKeyword("right")) {
            kind = TableRef::Join::Right;
        } else if (atKeyword("join")) {
            // A bare JOIN fails.
            fail(peek().position);  // the old engine wants INNER, LEFT or RIGHT
        } else {
            break;
        }
        next();
        // OUTER is accepted after LEFT or RIGHT only.
        if (kind != TableRef::Join::Inner)
            acceptKeyword("outer");
        expectKeyword("join");
        auto join = std::make_unique<TableRef>();
        join->join = kind;
        join->left = std::move(left);
        // The right side is a single reference, so a join there needs parentheses.
        join->right = primaryRef();
        expectKeyword("on");
        join->on = expr();
        left = std::move(join);
    }
    return left;
}

std::unique_ptr<TableRef> SqlParser::primaryRef()
{
    auto ref = std::make_unique<TableRef>();
    if (atOp("(")) {
        // A derived table must have an alias; AS before it is optional.
        if (atKeyword("select", 1)) {
            next();
            ref->subquery = select();
            expectOp(")");
            acceptKeyword("as");
            ref->alias = name();
            return ref;
        }
        next();
        auto inner = tableRef();
        expectOp(")");
        // A parenthesized join is returned as it is and takes no alias.
        return inner;
    }
    const Token& t = peek();
    // A whole number names a saved query.
    if (t.type == Token::Number && !t.text.contains(u'.')) {
        ref->name = next().text;  // a saved query named by digits
    } else {
        ref->name = name();
    }
    if (acceptKeyword("as"))
        ref->alias = name();
    else if (atName())
        ref->alias = name();
    return ref;
}

ExprPtr SqlParser::expr()
{
    // Only this, Not, unary signs and select add a level. The loops below build long chains
    // without descending, which is why parse checks Depth afterwards.
    Descent down(depth_);
    return orExpr();
}

ExprPtr SqlParser::orExpr()
{
    ExprPtr left = andExpr();
    // Left-associative: "a Or b Or c" becomes Or(Or(a, b), c). And behaves the same way below.
    while (atKeyword("or")) {
        auto e = make(Expr::Kind::Or, next().position);
        e->args.push_back(std::move(left));
        e->args.push_back(andExpr());
        left = std::move(e);
    }
    return left;
}

ExprPtr SqlParser::andExpr()
{
    ExprPtr left = notExpr();
    while (atKeyword("and")) {
        auto e = make(Expr::Kind::And, next().position);
        e->args.push_back(std::move(left));
        e->args.push_back(notExpr());
        left = std::move(e);
    }
    return left;
}

ExprPtr SqlParser::notExpr()
{
    if (atKeyword("not")) {
        auto e = make(Expr::Kind::Not, next().position);
        // Each nested Not recurses, so it costs one level.
        Descent down(depth_);
        e->args.push_back(notExpr());
        return e;
    }
    return predicate();
}

ExprPtr SqlParser::predicate()
{
    ExprPtr left = concatExpr();
    const int pos = peek().position;
    const Token& t = peek();
    // Only one comparison is read. In "a = b = c" the second "=" is left unread, and a later check
    // fails on it.
    if (t.type == Token::Op
        && (t.text == u"=" || t.text == u"<>" || t.text == u"<" || t.text == u">"
            || t.text == u"<=" || t.text == u">=")) {
        auto e = make(Expr::Kind::Compare, pos);
        e->text = next().text;
        e->args.push_back(std::move(left));
        e->args.push_back(concatExpr());
        return e;
    }
    if (acceptKeyword("is")) {
        auto e = make(Expr::Kind::IsNull, pos);
        e->negated = acceptKeyword("not");
        expectKeyword("null");
        e->args.push_back(std::move(left));
        return e;
    }
    bool negated = false;
    // Not is taken as a negation here only before Like, Between or In; otherwise it is left for
    // the caller.
    if (atKeyword("not") && (atKeyword("like", 1) || atKeyword("between", 1) || atKeyword("in", 1))) {
        next();
        negated = true;
    }
    if (acceptKeyword("like")) {
        auto e = make(Expr::Kind::Like, pos);
        e->negated = negated;
        e->args.push_back(std::move(left));
        e->args.push_back(concatExpr());
        return e;
    }
    if (acceptKeyword("between")) {
        auto e = make(Expr::Kind::Between, pos);
        e->negated = negated;
        e->args.push_back(std::move(left));
        e->args.push_back(concatExpr());
        // The bounds are concatenations, so in "x Between 1 And 2 And y" the second And goes back
        // to andExpr.
        expectKeyword("and");
        e->args.push_back(concatExpr());
        return e;
    }
    if (acceptKeyword("in")) {
        expectOp("(");
        if (atKeyword("select")) {
            auto e = make(Expr::Kind::InSelect, pos);
            e->negated = negated;
            e->args.push_back(std::move(left));
            e->select = select();
            expectOp(")");
            return e;
        }
        auto e = make(Expr::Kind::InList, pos);
        e->negated = negated;
        e->args.push_back(std::move(left));
        int count = 0;
        do {
            listItem(count);
            e->args.push_back(expr());
        } while (acceptOp(","));
        expectOp(")");
        return e;
    }
    if (negated)
        fail(pos);
    return left;
}

ExprPtr SqlParser::concatExpr()
{
    ExprPtr left = addExpr();
    // & binds looser than arithmetic: "a & b + c" becomes a & (b + c).
    while (atOp("&")) {
        auto e = make(Expr::Kind::Binary, next().position);
        e->text = QStringLiteral("&");
        e->args.push_back(std::move(left));
        e->args.push_back(addExpr());
        left = std::move(e);
    }
    return left;
}

ExprPtr SqlParser::addExpr()
{
    ExprPtr left = mulExpr();
    while (atOp("+") || atOp("-")) {
        const Token op = next();
        auto e = make(Expr::Kind::Binary, op.position);
        e->text = op.text;
        e->args.push_back(std::move(left));
        e->args.push_back(mulExpr());
        left = std::move(e);
    }
    return left;
}

ExprPtr SqlParser::mulExpr()
{
    ExprPtr left = unary();
    while (atOp("*") || atOp("/")) {
        const Token op = next();
        auto e = make(Expr::Kind::Binary, op.position);
        e->text = op.text;
        e->args.push_back(std::move(left));
        e->args.push_back(unary());
        left = std::move(e);
    }
    return left;
}

ExprPtr SqlParser::unary()
{
    // Each leading minus nests one level, so "- - x" is Negate(Negate(x)).
    if (atOp("-")) {
        auto e = make(Expr::Kind::Negate, next().position);
        Descent down(depth_);
        e->args.push_back(unary());
        return e;
    }
    // A unary plus makes no node.
    if (acceptOp("+")) {
        Descent down(depth_);
        return unary();
    }
    return primary();
}

ExprPtr SqlParser::primary()
{
    const Token& t = peek();
    const int pos = t.position;
    switch (t.type) {
    case Token::Number: {
        auto e = make(Expr::Kind::Number, pos);
        e->text = next().text;
        return e;
    }
    case Token::String: {
        auto e = make(Expr::Kind::String, pos);
        e->text = next().text;
        return e;
    }
    case Token::Param: {
        next();
        auto e = make(Expr::Kind::Param, pos);
        // Parameters are numbered from 0 in the order of the text, subqueries included.
        e->param = params_++;
        return e;
    }
    case Token::Op:
        if (acceptOp("(")) {
            if (atKeyword("select")) {
                auto e = make(Expr::Kind::Subquery, pos);
                e->select = select();
                expectOp(")");
                return e;
            }
            ExprPtr inner = expr();
            expectOp(")");
            return inner;
        }
        fail(pos);
    case Token::Ident:
        if (acceptKeyword("null"))
            return make(Expr::Kind::Null, pos);
        if (acceptKeyword("exists")) {
            auto e = make(Expr::Kind::Exists, pos);
            expectOp("(");
            e->select = select();
            expectOp(")");
            return e;
        }
        // Reserved words fail here, except Left( and Right(, which are read as function calls.
        if (isReserved(t) && !(atOp("(", 1) && (isKeyword(t, "left") || isKeyword(t, "right"))))
            fail(pos);
        // A bracketed name before "(" is a column, not a function.
        if (atOp("(", 1) && !t.bracketed) {
            auto e = make(Expr::Kind::Function, pos);
            // Function names are stored in lower case. count(*) sets star, and an empty argument
            // list is allowed.
            e->text = next().text.toLower();
            next();
            if (acceptOp("*")) {
                e->star = true;
            } else if (!atOp(")")) {
                int count = 0;
                do {
                    listItem(count);
                    e->args.push_back(expr());
                } while (acceptOp(","));
            }
            expectOp(")");
            return e;
        }
        {
            auto e = make(Expr::Kind::Column, pos);
            e->text = next().text;
            // "t.c" gives qualifier t and name c; the second part must be a non-reserved name.
            if (acceptOp(".")) {
                e->qualifier = e->text;
                e->text = name();
            }
            return e;
        }
    case Token::End: break;
    }
    fail(pos);
}

}  // namespace ms::dao::sql
