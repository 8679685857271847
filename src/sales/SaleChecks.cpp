/*
 * Runs the checks a sale line must pass and reads the member's figures. CheckTexts looks only at
 * the line's texts and stops at the first failure. CheckFile then asks the caller's open file
 * through saved queries and stops at the first query that returns no row. Either returns a Refusal
 * carrying the check's number, its message, the field to focus and how much of that field to
 * select.
 */
#include "sales/SaleChecks.h"

#include "core/Values.h"
#include "members/MemberFunds.h"
#include "sales/SaleBill.h"
#include "store/CodeAndName.h"
#include "store/SavedQuery.h"

#include <QCoreApplication>

namespace ms {

namespace {

bool atLeast(const QString& text, int count) { return CharCount(text) >= count; }

}  // namespace

const QString SaleChecks::OpenOrderLines =
    QStringLiteral("select hwbm,xsbm from hw04 where trim(czbz)<>'C' and trim(hwbz)='B' and ddhm=? order by hwbm");

std::optional<SaleChecks::Member> SaleChecks::LookUpMember(dao::Database& db, const QString& code)
{
    dao::Recordset rs = StoreAndOpen(db, QStringLiteral("000"), QStringLiteral("select khbm,khmc from kh00 where khbm=?"),
                                     {code});
    if (rs.eof())
        return std::nullopt;
    Member m;
    m.code = rs.value(0).toText();
    m.name = rs.value(1).toText();
    // The recordset is replaced by the points query; without a kh02 row the points read 0.00.
    rs = StoreAndOpen(db, QStringLiteral("001"), QStringLiteral("select dslj from kh02 where khbm=?"), {code});
    m.points = rs.eof() ? QStringLiteral("0.00") : rs.value(0).toCurrency().toString();
    rs.close();
    // MemberFunds computes the balance under the saved query name "002", and the result is
    // formatted as money.
    m.balance = SaleBill::Money(MemberFunds::Balance(db, code, QStringLiteral("002")));
    return m;
}

std::optional<SaleChecks::Refusal> SaleChecks::CheckTexts(const Line& l, const QDate& today)
{
    using enum Field;
    using enum Selection;
    if (!atLeast(l.member, 5))
        return Refusal{1, QStringLiteral("会员编码至少需要输入5位字符"), Member, FirstFive};
    if (!atLeast(l.memberName, 2))
        return Refusal{2, QStringLiteral("会员名称输入错误"), Member, FirstFive};
    if (l.date > today)
        return Refusal{3, QStringLiteral("会员消费时间不能大于系统时间"), Date, Whole};
    // An empty order number passes, but one of one to four characters is refused, so "A12" fails
    // here as check 4.
    if (!l.order.isEmpty() && !atLeast(l.order, 5))
        return Refusal{4, QStringLiteral("订单号码至少需要输入5位字符"), Order, FirstFive};
    if (!atLeast(l.goods, 5))
        return Refusal{5, QStringLiteral("商品编码至少需要输入5位字符"), Goods, FirstFive};
    // The goods name only has to be present, while the member and staff names need two characters.
    if (l.goodsName.isEmpty())
        return Refusal{6, QStringLiteral("商品名称输入错误"), Goods, FirstFive};
    if (!atLeast(l.staff, 5))
        return Refusal{7, QStringLiteral("经办业务人员编码至少需要输入5位字符"), Staff, FirstFive};
    if (!atLeast(l.staffName, 2))
        return Refusal{8, QStringLiteral("经办人员名称输入错误"), Staff, FirstFive};
    return std::nullopt;
}

std::optional<SaleChecks::Refusal> SaleChecks::CheckFile(dao::Database& db, const Line& l)
{
    using enum Field;
    struct Check
    {
        int number;
        SavedQuery query;
        QString message;
        Field focus;
    };
    // With 3 in the box, 5 already on the bill and a balance of 7, the query asks for ccjy >= 8
    // and check 13 fails. A quantity of -2 asks only for ccjy >= -2.
    const Currency need = l.quantity.isNegative() ? l.quantity : l.quantity + l.inBill;
    const Check checks[] = {
        {9, CodeAndName(Register::Members, l.member, l.memberName, QStringLiteral("001")),
         QStringLiteral("会员名称编码不符"), Member},
        {10, CodeAndName(Register::Staff, l.staff, l.staffName, QStringLiteral("002")),
         QStringLiteral("经办人员名称编码不符"), Staff},
        {11, CodeAndName(Register::Goods, l.goods, l.goodsName, QStringLiteral("003")),
         QStringLiteral("货物名称编码不符"), Goods},
        {12,
         {QStringLiteral(
              "select * from hw04 where trim(hwbz)='B' and trim(czbz)<>'C' and ddhm=? and hwbm=? and xsbm=?"),
          {l.order, l.goods, l.staff},
          QStringLiteral("004")},
         QStringLiteral("货物预售内容输入有误"),
         Order},
        {13,
         {QStringLiteral("select * from hw02 where hwbm=? and ccjy>=?"), {l.goods, need}, QStringLiteral("005")},
         QStringLiteral("货物“") + l.goodsName + QStringLiteral("”库存结余数量不足以出库"),
         Quantity},
    };
    for (const Check& c : checks) {
        // Without an order of five characters there is no pre-sale line to match, so check 12 is
        // skipped.
        if (c.number == 12 && !atLeast(l.order, 5))
            continue;
        // Events are processed before each file check except the first.
        if (c.number > 9)
            QCoreApplication::processEvents();
        dao::Recordset rs = StoreAndOpen(db, c.query);
        if (rs.eof())
            return Refusal{c.number, c.message, c.focus, Selection::Whole};
    }
    return std::nullopt;
}

}  // namespace ms
