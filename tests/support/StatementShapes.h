#pragma once

#include "store/dao/Value.h"

#include <QString>

#include <vector>

namespace ms::test {

// The piece n times over.
QString Times(const char* piece, qsizetype n);

// A shape of statement the layer bounds, n times as deep or as long: nested parentheses, signs,
// Nots and subqueries, chains of + and And, long lists and a long text.
struct StatementShape
{
    const char* what;
    QString (*statement)(int n);
    int bound;         // the n the layer takes at most
    bool runs;         // whether the engine runs it at the bound: its parser takes less deep nesting
                       // of signs, Not and subqueries than the layer, and the layer names that
                       // refusal too
    dao::Value first;  // its first value there

    // The n of the longest text the layer reads in this shape.
    int longest() const;
};
const std::vector<StatementShape>& StatementShapes();
const StatementShape& ShapeNamed(const char* what);

}  // namespace ms::test
