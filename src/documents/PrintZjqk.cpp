/*
 * Fills a MemberDocument for a member's fund statement, with a frame from 10 to 110 mm, and prints
 * it over as many pages as its rows need.
 */
#include "documents/PrintZjqk.h"

#include "documents/MemberDocument.h"

namespace ms {

void PrintZjqk(const QString& period, const PrintGrid& movements, const QString& memberName,
               const QString& shopName, const QString& taxNumber, const QString& address,
               const QString& telephone, const QString& bank, const QString& bankAccount,
               const QString& balance, QAbstractButton* printButton)
{
    MemberDocument doc;
    doc.heading = QStringLiteral("会员资金使用情况表");
    doc.titleEdge = 110;
    doc.ruleLeft = 50;
    doc.headingWidth = 110;
    doc.infoLeft = QStringLiteral("资金使用期间：") + period;
    doc.infoRight = QStringLiteral("会员姓名：") + memberName;
    doc.frameRight = 110;
    doc.frameBottom = 162;
    // Deposits and spending, grid columns 2 and 3, are the amount columns, each 30 mm wide, the
    // last ending at frameRight.
    doc.columns = {
        {QStringLiteral("时间"), 10, 30, 0, false},
        {QStringLiteral("摘  要"), 30, 50, 1, false},
        {QStringLiteral("存入金额"), 50, 80, 2, true},
        {QStringLiteral("消费金额"), 80, 110, 3, true},
    };
    // The foot's right column starts at 68 mm and ends with the balance line, as passed.
    doc.foot = {MemberDocument::TwoColumnFoot({shopName, taxNumber, address, telephone, bank, bankAccount}, 68,
                                              QStringLiteral("会员资金结余：") + balance)};
    doc.linesPerPage = 24;
    doc.print(movements, printButton);
}

}  // namespace ms
