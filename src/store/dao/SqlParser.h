#pragma once

#include "store/dao/QueryDef.h"
#include "store/dao/SqlAst.h"

#include <QString>

namespace ms::dao::sql {

// The most a statement may hold; past it the parser raises query too complex (3360), and reads
// no more of a text too long. The program's own statements are at most 354 characters long, 15
// deep (the member search, 13 conditions) and list at most 15 items. The engine reads at most
// 1 000 000 bytes with 999 values, and its parser keeps at most 100 states: about 90 nested
// parentheses, and the translator writes a pair for each operator, so a chain `a + b + c` is as
// deep as it is long. Nested signs, functions and subqueries cost the engine more: it refuses
// those at less than MaxDepth, and the layer names that refusal 3360 too.
inline constexpr int MaxDepth = 64;             // nodes on a path down the statement's tree, a
                                                // pair of parentheses counting as one
inline constexpr qsizetype MaxLength = 16384;   // characters of the text
inline constexpr int MaxListItems = 1000;       // items of a list: selected, in FROM, In (...), ...

// One level further down a statement while it lives: past MaxDepth raises query too complex.
class Descent
{
public:
    explicit Descent(int& depth);
    ~Descent() { --depth_; }
    Descent(const Descent&) = delete;
    Descent& operator=(const Descent&) = delete;
    [[noreturn]] static void tooDeep();

private:
    int& depth_;
};

// Reads one statement of the layer's dialect (see README.md); raises syntax error (3075),
// invalid statement (3129) or query too complex (3360).
class SqlParser
{
public:
    static Statement parse(const QString& text);
    // The statement of a saved query that is about to run. The layer stores only a SELECT that
    // this parser reads, with a value for each of its parameters; any other text came into the
    // file past the layer (a tool, a crafted backup) and raises invalid operation (3219), or query
    // too complex (3360) past the bounds above, before any of it runs; another count of values
    // raises as createQueryDef does (3061, 3001).
    static Statement parseSavedQuery(const QueryDef& query);

private:
    struct Token
    {
        enum Type { End, Ident, Number, String, Param, Op } type = End;
        QString text;
        int position = 0;
        bool bracketed = false;
    };

    explicit SqlParser(const QString& text);
    void tokenize();
    // Counts an item of a list: past MaxListItems raises.
    static void listItem(int& count);

    const Token& peek(int ahead = 0) const;
    Token next();
    bool isKeyword(const Token& t, const char* word) const;
    bool atKeyword(const char* word, int ahead = 0) const { return isKeyword(peek(ahead), word); }
    bool acceptKeyword(const char* word);
    void expectKeyword(const char* word);
    bool atOp(const char* op, int ahead = 0) const;
    bool acceptOp(const char* op);
    void expectOp(const char* op);
    [[noreturn]] void fail(int position) const;
    bool isReserved(const Token& t) const;
    QString name();  // a table, field or alias name
    bool atName() const;

    Statement statement();
    std::unique_ptr<Select> select();
    std::unique_ptr<TableRef> tableRef();
    std::unique_ptr<TableRef> primaryRef();
    void createTable(Statement& s);

    ExprPtr expr();
    ExprPtr orExpr();
    ExprPtr andExpr();
    ExprPtr notExpr();
    ExprPtr predicate();
    ExprPtr concatExpr();
    ExprPtr addExpr();
    ExprPtr mulExpr();
    ExprPtr unary();
    ExprPtr primary();
    ExprPtr make(Expr::Kind kind, int position);

    QString text_;
    std::vector<Token> tokens_;
    size_t at_ = 0;
    int params_ = 0;
    int depth_ = 0;  // how far down the statement the parser is
};

}  // namespace ms::dao::sql
