/*
 * Fills a MemberDocument for a member's purchase history and prints it over as many pages as the
 * grid's rows need.
 */
#include "documents/PrintLsxf.h"

#include "documents/MemberDocument.h"

namespace ms {

void PrintLsxf(const QString& period, const PrintGrid& details, const QString& memberName,
               const QString& shopName, const QString& taxNumber, const QString& address,
               const QString& telephone, const QString& bank, const QString& bankAccount,
               const QString& points, QAbstractButton* printButton)
{
    MemberDocument doc;
    doc.heading = QStringLiteral("会员历史消费明细");
    doc.titleEdge = 127;
    doc.ruleLeft = 60;
    doc.headingWidth = 130;
    doc.infoLeft = QStringLiteral("消费时间：") + period;
    doc.infoRight = QStringLiteral("会员姓名：") + memberName;
    doc.frameRight = 130;
    doc.frameBottom = 162;
    // There are six contiguous columns from 10 to 130 mm, ending at frameRight. The quantity and
    // the amount, grid columns 4 and 5, are written as amounts.
    doc.columns = {
        {QStringLiteral("消费时间"), 10, 30, 0, false},
        {QStringLiteral("商品名称"), 30, 52, 1, false},
        {QStringLiteral("规格"), 52, 68, 2, false},
        {QStringLiteral("单位"), 68, 84, 3, false},
        {QStringLiteral("销售数量"), 84, 106, 4, true},
        {QStringLiteral("销售金额"), 106, 130, 5, true},
    };
    // The foot's right column starts at 80 mm and ends with the points line, exactly as passed.
    doc.foot = {MemberDocument::TwoColumnFoot({shopName, taxNumber, address, telephone, bank, bankAccount}, 80,
                                              QStringLiteral("会员点数累计：") + points)};
    doc.linesPerPage = 24;
    doc.print(details, printButton);
}

}  // namespace ms
