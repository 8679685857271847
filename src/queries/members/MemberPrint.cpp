/*
 * Each refusal, whether No, a mismatch, a missing shop or a failure, returns false before printing
 * and leaves the window untouched. The reset and the focus on the code box come only after print
 * returns normally.
 */
#include "queries/members/MemberPrint.h"

#include "core/Events.h"
#include "core/RuntimeError.h"
#include "core/Values.h"
#include "documents/ShopDetails.h"
#include "forms/DbErrorBox.h"
#include "forms/WorkingForm.h"
#include "widgets/Focus.h"
#include "widgets/MousePointer.h"
#include "widgets/MsgBox.h"

namespace ms {

bool MemberPrint::run() const
{
    if (MsgBox(QStringLiteral("确认打印吗？"), mb::YesNo + mb::Question, QString()) != mb::Yes)
        return false;
    const auto mismatch = [this] {
        MsgBox(QStringLiteral("会员名称编码不符"), mb::Information, QString());
        MoveFocus(codeBox);
        return false;
    };
    // An empty sameMember skips this check.
    if (sameMember && !sameMember())
        return mismatch();
    try {
        dao::Database db = OpenCleared();
        dao::Recordset member = StoreAndOpen(db, QStringLiteral("001"), memberStatement, memberValues);
        // No row for the member's statement counts as a mismatch of code and name.
        if (member.recordCount() == 0) {
            member.close();
            db.close();
            return mismatch();
        }
        member.close();
        // Runs on the still-open file, before the shop's details are read.
        const QString gathered = gather ? gather(db) : QString();
        const std::optional<MemberDocument::Shop> shop = ShopDetails::read(db);
        DoEvents();
        db.close();
        if (!shop) {
            ShopDetails::showMissing();
            return false;
        }
        print(*shop, gathered);
    } catch (const RuntimeError& e) {
        ShowDbError(e, errorBox);
        SetPointer(Pointer::Arrow);
        return false;
    }
    reset();
    SetFocus(codeBox);
    DoEvents();
    return true;
}

QString MemberPrint::period(const QDate& from, const QDate& to)
{
    // Months and days are written without leading zeros.
    return Format(from, u"yyyy-m-d") + QStringLiteral("/") + Format(to, u"yyyy-m-d");
}

}  // namespace ms
