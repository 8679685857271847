/*
 * Runs the period-end cost carry-forward from the menu. Run confirms, locks the menus, opens a
 * cleared database and calls CarryForward, then reports the outcome. Moduqarnix::MenuByLevel runs
 * at the end whether the work finished, was refused or threw a database error.
 */
#include "sales/CostCarryForward.h"

#include "core/Events.h"
#include "forms/DbErrorBox.h"
#include "forms/LoginState.h"
#include "sales/StockMovements.h"
#include "store/SavedQuery.h"
#include "store/dao/Database.h"
#include "store/dao/Transaction.h"
#include "widgets/MousePointer.h"
#include "widgets/MsgBox.h"

namespace ms {

void CostCarryForward::Run()
{
    if (MsgBox(QStringLiteral("确认结转本期的商品出库成本？"), mb::YesNo + mb::Question, QString()) != mb::Yes)
        return;
    SetPointer(Pointer::Hourglass);
    Moduqarnix::MenuLock();
    try {
        dao::Database db = OpenCleared();
        const bool done = CarryForward(db);
        db.close();
        if (done) {
            SetPointer(Pointer::Arrow);
            MsgBox(QStringLiteral("本期商品出库成本结转完毕"), mb::Information, QString());
        } else {
            MsgBox(QStringLiteral("库存商品结余出现负数，目前不能结转出库成本\r\n请将负数问题解决后，开始结转出库成本"),
                   mb::Information, QString());
            SetPointer(Pointer::Arrow);
        }
    } catch (const RuntimeError& e) {
        ShowDbError(e, DbErrorBox::A);
        SetPointer(Pointer::Arrow);
    }
    Moduqarnix::MenuByLevel();
}

bool CostCarryForward::CarryForward(dao::Database& db)
{
    // A single costing-base row with ccjy below zero refuses the whole run before anything is
    // written.
    if (StoreAndOpen(db, QStringLiteral("000"), QStringLiteral("select * from hw02 where ccjy<0")).recordCount() > 0)
        return false;
    // A base without quantity has no unit cost: such an item waits for a later period.
    const long long items = StoreAndOpen(db, QStringLiteral("0000"), StockMovements::RebaseSelection).recordCount();
    DoEvents();
    if (items > 0) {
        // An error before commit propagates to Run's catch, which shows it and restores the arrow
        // pointer.
        dao::Transaction together(db);
        StockMovements::RebaseCost(db, QStringLiteral("0000"));
        together.commit();
    }
    return true;
}

}  // namespace ms
