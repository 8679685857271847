#pragma once

#include "store/dao/QueryDef.h"
#include "store/dao/SqlAst.h"

#include <QString>

namespace ms::dao::sql {

// Reads one statement of the layer's dialect (see README.md); raises syntax error (3075) or
// invalid statement (3129).
class SqlParser
{
public:
    static Statement parse(const QString& text);
    // The statement of a saved query that is about to run. The layer stores only a SELECT that
    // this parser reads, with a value for each of its parameters; any other text came into the
    // file past the layer (a tool, a crafted backup) and raises invalid operation (3219) before
    // any of it runs; another count of values raises as createQueryDef does (3061, 3001).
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
};

}  // namespace ms::dao::sql
