/*
 * Builds the one-page sales list of a sale. It uses the bill's grid columns 2, 3 and 5 to 8, puts
 * the shop's six lines down the left under the frame, and places five summary amounts at 85 mm.
 */
#include "documents/PrintXfmx.h"

namespace ms {

void PrintXfmx(const SalesList& list, QAbstractButton* printButton)
{
    // Summary amounts are formatted while the document is built, so one that is not a number
    // raises error 13 before any page is opened.
    const auto amount = [](const QString& text) { return MemberDocument::Amount(text, u"###,##0.00"); };

    MemberDocument doc;
    doc.heading = QStringLiteral("会员消费明细");
    doc.titleEdge = 127;
    doc.ruleLeft = 60;
    doc.headingWidth = 130;
    doc.infoLeft = QStringLiteral("消费时间：") + list.saleDate;
    doc.infoRight = QStringLiteral("会员姓名：") + list.memberName;
    doc.frameRight = 130;
    doc.frameBottom = 152;
    doc.columns = {
        {QStringLiteral("商品名称"), 10, 32, 2, false},
        {QStringLiteral("商品规格"), 32, 50, 3, false},
        {QStringLiteral("数量"), 50, 66, 5, true},
        {QStringLiteral("销售单价"), 66, 86, 6, true},
        {QStringLiteral("销售金额"), 86, 110, 7, true},
        {QStringLiteral("销售积点"), 110, 130, 8, true},
    };
    const std::vector<QString> shop = MemberDocument::ShopLines(list.shop);
    std::vector<MemberDocument::FootLine> shopBlock;
    for (std::size_t i = 0; i < shop.size(); ++i)
        shopBlock.push_back({10, 154 + 5 * float(i), shop[i]});
    doc.foot = {
        shopBlock,
        {
            {85, 159, QStringLiteral("消费合计：") + amount(list.billTotal)},
            {85, 164, QStringLiteral("积点累计：") + amount(list.points)},
            {85, 169, QStringLiteral("资金初余：") + amount(list.balanceBefore)},
            {85, 174, QStringLiteral("消费后余：") + amount(list.balanceAfter)},
            {85, 179, QStringLiteral("补款金额　：") + amount(list.cashToAdd)},
        },
    };
    doc.linesPerPage = 22;
    // Lines past the 22nd are dropped; the 22nd stands at 42 + 5 * 21 = 147 mm.
    doc.onePage = true;
    doc.print(list.bill, printButton);
}

}  // namespace ms
