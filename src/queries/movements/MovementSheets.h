#pragma once

#include "forms/query/PeriodReport.h"

namespace ms {

// The workbooks of the movement queries, on the period report: the movement list (eight
// columns, opened with F24 at the top left) and one goods item's movements (five columns, the
// goods name beside the period). Both name the goods and the kind word (入库, 出库) in the file.
struct MovementSheets
{
    static PeriodReport movementList(const QString& kindWord);
    static PeriodReport goodsMovements(const QString& kindWord);
};

}  // namespace ms
