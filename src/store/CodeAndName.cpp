/*
 * Builds the saved query that tests whether a code and a name belong to one row of a register. The
 * table and column names are chosen by the register.
 */
#include "store/CodeAndName.h"

#include "core/Values.h"

namespace ms {

SavedQuery CodeAndName(Register r, const QString& code, const QString& name, const QString& queryName)
{
    struct Columns
    {
        const char* table;
        const char* code;
        const char* name;
    };
    static constexpr Columns columns[] = {{"kh00", "khbm", "khmc"}, {"xs00", "xsbm", "xsmc"}, {"hw00", "hwbm", "hwmc"}};
    // Indexing by the enum's value ties this array to Register's order: Members gives kh00, Staff
    // xs00, Goods hw00.
    const Columns& c = columns[static_cast<int>(r)];
    return {.statement = QStringLiteral("select * from %1 where %2 = ? and trim(%3) = ?")
                             .arg(QLatin1String(c.table), QLatin1String(c.code), QLatin1String(c.name)),
            .values = {code, Trim(name)},
            .name = queryName};
}

}  // namespace ms
