#include "support/StatementShapes.h"

#include "store/dao/SqlParser.h"

#include <stdexcept>

namespace ms::test {

using dao::sql::MaxDepth;
using dao::sql::MaxLength;
using dao::sql::MaxListItems;

QString Times(const char* piece, qsizetype n) { return QString::fromLatin1(piece).repeated(n); }

int StatementShape::longest() const
{
    const qsizetype base = statement(10).size();
    return 10 + int((MaxLength - base) / (statement(11).size() - base));
}

const std::vector<StatementShape>& StatementShapes()
{
    static const std::vector<StatementShape> shapes = {
        // A select and its one value are two levels down; each pair of parentheses one more.
        {"nested parentheses", [](int n) { return "select " + Times("(", n) + "1" + Times(")", n); }, MaxDepth - 2,
         true, 1LL},
        // A chain of n terms is n levels below its select.
        {"a chain of +", [](int n) { return "select 1" + Times(" + 1", n - 1); }, MaxDepth - 1, true,
         static_cast<long long>(MaxDepth - 1)},
        {"nested minus signs", [](int n) { return "select " + Times("- ", n) + "1"; }, MaxDepth - 2, false, {}},
        // The select, n Nots, the comparison and its numbers.
        {"nested Not", [](int n) { return "select 1 where " + Times("not ", n) + "1 = 1"; }, MaxDepth - 3, false, {}},
        // Each select is two levels: itself and the subquery that holds it.
        {"nested subqueries", [](int n) { return Times("select (", n - 1) + "select 1" + Times(")", n - 1); },
         MaxDepth / 2, false, {}},
        {"a chain of And", [](int n) { return "select 1 where 1 = 1" + Times(" and 1 = 1", n - 1); }, MaxDepth - 2,
         true, 1LL},
        {"a flat select list", [](int n) { return "select 1" + Times(", 1", n - 1); }, MaxListItems, true, 1LL},
        {"a long In list", [](int n) { return "select 1 where 1 in (1" + Times(", 1", n - 1) + ")"; }, MaxListItems,
         true, 1LL},
        {"a long text", [](int n) { return "select '" + Times("x", n - 9) + "'"; }, int(MaxLength), true,
         Times("x", MaxLength - 9)},
    };
    return shapes;
}

const StatementShape& ShapeNamed(const char* what)
{
    for (const StatementShape& s : StatementShapes())
        if (QByteArray(s.what) == what)
            return s;
    throw std::logic_error(what);
}

}  // namespace ms::test
