// A member's name with blanks around it (a hand edit; the member window and the import store
// names trimmed): the purchase-history and fund-statement windows show it trimmed, and their
// print's check of code and name compares it so.

#include "queries/members/FrmFdxf.h"
#include "queries/members/FrmFdzj.h"
#include "queries/members/MemberQueriesEnv.h"
#include "widgets/ComboBox.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "widgets/TextBox.h"

#include <QPushButton>

namespace ms::test {
namespace {

// Each pass stores the member's name with blanks in a different place, then prints from both
// windows.
class MemberPrintNames : public MemberQueriesEnv
{
protected:
    void SetUp() override
    {
        addMember("M0001", "张三");
        addItem("G0001", "可乐", "330ml", "瓶");
        addSale("M0001", "G0001", QDate(2026, 3, 2), "1", "3");
        addFunds("M0001", QDate(2026, 3, 1), "存款", "100");
        addShop();
    }
    // The name is written straight into kh00 by code, so it keeps whatever blanks it is given.
    void rename(const QString& name)
    {
        open().execute(QStringLiteral("update kh00 set khmc = ? where khbm = 'M0001'"), {name});
    }
};

TEST_F(MemberPrintNames, APurchaseHistoryAndAFundStatementArePrintedForAMemberWhoseNameHasBlanksAroundIt)
{
    // printer.count() accumulates across passes, so this counter tracks the expected total.
    int printed = 0;
    for (const char* name : {" 张三 ", "张三 ", " 张三"}) {
        SCOPED_TRACE(name);
        rename(QString::fromUtf8(name));

        auto* history = openFromMenu<FrmFdxf>("ZlfdXf");
        ASSERT_NE(history, nullptr);
        // This amount range takes in the single sale, so CmdFind lists it.
        SetText(history->TxtXfje1, QStringLiteral("0"));
        SetText(history->TxtXfje2, QStringLiteral("100000"));
        click(history->CmdFind);
        // Row 1 is that sale, and clicking it fills the member's boxes.
        clickGridRow(history->MSFGrid1, 1);
        settle();
        EXPECT_EQ(Text(history->TxtHymc), "张三");
        boxes.clear();
        clickYes(history->CmdPint);
        EXPECT_EQ(prompts(), QStringList{"确认打印吗？"});
        // A print only comes through when the name check accepts the trimmed name.
        EXPECT_EQ(printer.count(), ++printed);
        EXPECT_TRUE(printedTexts().contains(QStringLiteral("会员姓名：张三")));
        click(history->CmdExit);
        settle();

        auto* funds = openFromMenu<FrmFdzj>("ZlfdZh");
        ASSERT_NE(funds, nullptr);
        retype(funds->CboHybm, QStringLiteral("M0001"));
        // The look-up also shows the name trimmed.
        pressEnter(funds->CboHybm);
        EXPECT_EQ(Text(funds->TxtHymc), "张三");
        click(funds->CmdSeek);
        boxes.clear();
        clickYes(funds->CmdPrin);
        EXPECT_EQ(prompts(), QStringList{"确认打印吗？"});
        EXPECT_EQ(printer.count(), ++printed);
        EXPECT_TRUE(printedTexts().contains(QStringLiteral("会员姓名：张三")));
        click(funds->CmdExit);
        settle();
    }
}

}  // namespace
}  // namespace ms::test
