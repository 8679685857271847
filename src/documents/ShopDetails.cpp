/*
 * Reads the shop's details from the first row of uselz, fields 0 to 5 in the order of
 * MemberDocument::Shop, each trimmed. It also shows the message that refuses printing without
 * them.
 */
#include "documents/ShopDetails.h"

#include "core/Values.h"
#include "store/dao/Database.h"
#include "widgets/MsgBox.h"

namespace ms {

std::optional<MemberDocument::Shop> ShopDetails::read(dao::Database& db)
{
    dao::Recordset row = db.openTable(QStringLiteral("uselz"));
    // An empty table gives no details; the recordset is closed on either path.
    if (row.eof()) {
        row.close();
        return std::nullopt;
    }
    const auto text = [&row](int field) {
        const dao::Value v = row.value(field);
        return Trim(v.textOrEmpty());
    };
    MemberDocument::Shop shop{text(0), text(1), text(2), text(3), text(4), text(5)};
    row.close();
    return shop;
}

void ShopDetails::showMissing()
{
    MsgBox(QStringLiteral("用户信息没有登录，请在系统维护中登录用户的信息") +
               QStringLiteral("此次的打印内容，请到资料查询中－会员资料－") +
               QStringLiteral("        会员消费情况查询中进行。"),
           mb::Information, QString());
}

}  // namespace ms
