/*
 * Drives the sale window's posting through its Save button. Each test builds a bill with the
 * fixture's member and line helpers, scripts the answers to the message boxes, clicks Save and
 * lets the event loop settle. It then compares the tables a posting writes, the grid, the focus
 * and the printed texts. Failures are forced with SQLite triggers that abort an insert or update,
 * or with a print callback that throws; comparing written() before and after shows whether
 * anything reached the tables. held() and tryEverything() are called from callbacks that run
 * mid-posting, to check that the window's controls are disabled and that clicks change nothing.
 */
#include "SaleWindowEnv.h"

#include "core/Clock.h"
#include "core/RuntimeError.h"
#include "core/Values.h"
#include "documents/WaitCmd.h"
#include "support/RawSql.h"
#include "widgets/ComboBox.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "widgets/TextBox.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace ms;
using namespace ms::test;

namespace {

// The day the window's date picker returns to after a posting, as the printing test checks;
// expected rows use it through today().
const QDate Today(2026, 12, 14);

class SalePostingWindow : public SaleWindowEnv
{
protected:
    // Every text the last document printed, in order.
    QStringList printedTexts() const
    {
        QStringList texts;
        // Only the Text calls of the last print job are kept, so checks look for whole strings and
        // ignore layout calls.
        for (const PrintCall& c : printer.last().all(PrintCall::Kind::Text))
            texts << c.text;
        return texts;
    }
    // The window's controls a posting holds, each true while it cannot be used.
    std::vector<bool> held() const
    {
        std::vector<bool> out;
        // Nine controls in a fixed order: a posting that holds them all gives nine true values, an
        // idle window nine false ones.
        for (QWidget* w : std::initializer_list<QWidget*>{f->CmdSave, f->CmdQcls, f->CmdExit, f->CmdLxdl, f->CmdHelp,
                                                          f->CmdLsxf, f->MSFGrid, f->CboHybm, f->CboHwbm})
            out.push_back(!w->isEnabled());
        return out;
    }
    // Everything a clerk could do to the window meanwhile.
    void tryEverything()
    {
        // Clicks every button, Save included, then the first bill line, which would take it back,
        // and presses Enter in each entry box; any of these acting while the window is held would
        // change the bill or the written tables.
        for (QPushButton* b : {f->CmdSave, f->CmdQcls, f->CmdExit, f->CmdLxdl, f->CmdHelp, f->CmdLsxf})
            click(b);
        clickGridRow(f->MSFGrid, 1);
        for (QWidget* box : std::initializer_list<QWidget*>{f->CboDdhm, f->CboHybm, f->CboHwbm, f->CboJbbm, f->TxtXsdj,
                                                            f->TxtXssl})
            pressEnter(box);
        // Lets queued events run so any effect of the clicks shows before the caller reads the
        // grid.
        settle();
    }
    QString today() const { return Format(Today, u"yyyy-mm-dd"); }
};

TEST_F(SalePostingWindow, PostingWritesTheBillAndResets)
{
    member();
    line("G0001", "3", "2");
    line("G0002", "100", "1");
    // The first Yes confirms goods against payment; the No declines the print, so the posting ends
    // without a print job.
    boxes.answer({mb::Yes, mb::No});
    click(f->CmdSave);
    settle();
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.calls()[0].prompt, "货物与收款相符吗？");
    EXPECT_EQ(boxes.calls()[1].prompt, "打印销售清单");
    const QString today = Format(ms::Today(), u"yyyy-mm-dd");
    // Two lines, 3 x 2 = 6 and 100 x 1 = 100; the empty order number is stored as two blanks.
    EXPECT_EQ(table("hw01"), QStringList({today + "|G0001|M0001|  |S0001|销售|0|0|2|0|6|4",
                                          today + "|G0002|M0001|  |S0001|销售|0|0|1|0|100|4"}));
    // Points rise from 100 to 101: G0001 gives half a point a unit, so its two units add 1, and
    // G0002 adds none.
    EXPECT_EQ(table("kh02"), QStringList({"M0001|101|<null>"}));
    // The bill of 106 takes all 100 of the member's funds, so the spending row records 100; the
    // rest is paid in cash.
    EXPECT_EQ(table("kh03").last(), "M0001|" + today + "|消费|0|100");
    // Only the header row is left and the focus is back on the date, as after a fresh open.
    EXPECT_EQ(f->MSFGrid->rows(), 1);
    EXPECT_EQ(focused(), f->TxtGhsj);
}

// A posted bill reads again the pre-sale order numbers, a table it writes, and keeps the member,
// goods and staff lists as they were read (another program's change to them shows from the next
// 清屏 on), unless rows were added to their tables meanwhile, as an import beside the window adds
// them.
TEST_F(SalePostingWindow, APostedBillReadsAgainOnlyTheListsItChanged)
{
    Line reserved;
    reserved.order = "Y0001";
    reserved.party = "张三";
    reserved.goods = "G0002";
    reserved.date = Today;
    reserved.kind = "B";
    // An open pre-sale line for Y0001, so the order list has an entry once the posting reads it
    // again.
    addLine(reserved);
    // Both changes are made in the file after the window read its lists: M0002 is made active and
    // G0003 is added as a new goods row.
    open().execute(QStringLiteral("update kh00 set khzt = '1' where khbm = 'M0002'"));
    addGoods("G0003", "可乐");
    member();
    line("G0001", "3", "1");
    boxes.answer({mb::Yes, mb::No});
    click(f->CmdSave);
    settle();
    ASSERT_EQ(boxes.count(), 2) << boxes.last().prompt.toStdString();
    EXPECT_EQ(items(f->CboDdhm), QStringList({"Y0001"}));
    // The member table only changed a status, so M0002 is still left out.
    EXPECT_EQ(items(f->CboHybm), QStringList({"M0001"}));
    // G0003 shows because a row was added to the goods table.
    EXPECT_EQ(items(f->CboHwbm), QStringList({"G0001", "G0002", "G0003"}));
    EXPECT_EQ(items(f->CboJbbm), QStringList({"S0001"}));

    click(f->CmdQcls);
    // Clear reads every list afresh, so the reactivated member appears now.
    EXPECT_EQ(items(f->CboHybm), QStringList({"M0001", "M0002"}));
}

TEST_F(SalePostingWindow, AFailedPostingWritesNothingAndKeepsTheBill)
{
    member();
    line("G0001", "3", "2");
    const QStringList before = written();
    // Any insert into kh03 now fails during the posting; an unchanged written() shows that nothing
    // from the other tables stayed either.
    ExecRawSql("CREATE TRIGGER fail BEFORE INSERT ON kh03 BEGIN SELECT RAISE(ABORT, 'injected'); END");
    boxes.answer({mb::Yes});
    click(f->CmdSave);
    settle();
    // Two boxes: the confirmation, then the error report beginning with its number.
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_TRUE(boxes.last().prompt.startsWith("错误号码："));
    EXPECT_EQ(written(), before);
    EXPECT_EQ(f->MSFGrid->rows(), 2);
    // The trigger is dropped so the second part fails only through its own check.
    ExecRawSql("DROP TRIGGER fail");

    // A code swapped to another member of the same name is refused.
    addMember("M0003", "张三");
    // SetText changes the code without the Enter look-up, so the name box still holds a name that
    // matches the file while the code belongs to a different member.
    SetText(f->CboHybm, "M0003");
    boxes.clear();
    boxes.answer({mb::Yes});
    click(f->CmdSave);
    settle();
    expectBox("会员名称编码不符");
    EXPECT_EQ(written(), before);
    EXPECT_EQ(focused(), f->CboHybm);
    // The whole five-character code is selected so it can be retyped at once.
    EXPECT_EQ(selection(f->CboHybm), std::make_pair(0, 5));
}

TEST_F(SalePostingWindow, ABillTheMembersFundsCannotTakeIsRefusedAsATooLargeAmountWithNothingWritten)
{
    member();
    line("G0001", "3", "2");
    // Booked after the look-up: what the member's rows take away nears the bottom of the range.
    ExecRawSql("insert into kh03 values ('M0001', '2024-05-01 00:00:00', '退款', -9223372036854770000, 0)");
    const QStringList before = written();
    boxes.answer({mb::Yes});
    click(f->CmdSave);
    settle();
    ASSERT_EQ(boxes.count(), 2);
    // The funds figure leaves the range once the bill is taken from it, so the posting reports the
    // overflow and writes nothing.
    EXPECT_EQ(boxes.last().prompt, "溢出");
    EXPECT_EQ(written(), before);
    EXPECT_EQ(f->MSFGrid->rows(), 2);
}

TEST_F(SalePostingWindow, AnEmptyBillOrNoToTheQuestionWritesNothing)
{
    member();
    // With only the header row Save asks nothing at all.
    click(f->CmdSave);
    EXPECT_TRUE(boxes.empty());
    line("G0001", "3", "2");
    const QStringList before = written(), bill = gridRows(f->MSFGrid);
    clickNo(f->CmdSave);
    ASSERT_EQ(boxes.count(), 1);
    expectBox("货物与收款相符吗？", 36);
    EXPECT_EQ(written(), before);
    EXPECT_EQ(gridRows(f->MSFGrid), bill);
}

TEST_F(SalePostingWindow, EveryWriteOfTheBillIsPostedOrNoneAndASecondPostingIsClean)
{
    Line order;
    order.order = "Y0001";
    order.party = "张三";
    order.goods = "G0001";
    order.date = QDate(2026, 12, 1);
    order.ordered = C("4");
    order.kind = "B";
    addLine(order);
    // Y0001 is entered before the member: the member's Enter keeps the order number for the first
    // line, as its stored row shows.
    addMember("M0005", "孙七");  // no points row, no funds
    enter(f->CboDdhm, "Y0001");
    member("M0005");
    line("G0001", "3", "4");
    // The order box is emptied so the second line carries no order.
    enter(f->CboDdhm, "");
    line("G0002", "2.5", "1.5");
    ASSERT_EQ(f->MSFGrid->rows(), 3) << boxes.last().prompt.toStdString();
    const QStringList before = written(), bill = gridRows(f->MSFGrid);

    // A failure at any of the writes leaves nothing, the bill in the window, and the window usable.
    for (const char* tableName : {"hw04", "hw02", "hw01", "kh02"}) {
        SCOPED_TRACE(tableName);
        ExecRawSql(QStringLiteral("CREATE TRIGGER fail BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'injected'); END;"
                                  "CREATE TRIGGER fail2 BEFORE UPDATE ON %1 BEGIN SELECT RAISE(ABORT, 'injected'); END")
                       .arg(QString::fromLatin1(tableName)));
        boxes.clear();
        boxes.answer({mb::Yes});
        click(f->CmdSave);
        settle();
        ASSERT_EQ(boxes.count(), 2);
        EXPECT_TRUE(boxes.last().prompt.startsWith("错误号码：")) << boxes.last().prompt.toStdString();
        EXPECT_TRUE(boxes.last().prompt.contains("\r\n\r\n错误内容："));
        ExecRawSql("DROP TRIGGER fail; DROP TRIGGER fail2");
        EXPECT_EQ(written(), before);
        EXPECT_EQ(gridRows(f->MSFGrid), bill);
        EXPECT_TRUE(f->CmdSave->isEnabled());
    }

    // With the triggers gone the same bill posts exactly once, so none of the failed attempts left
    // a write that a later posting would repeat.
    boxes.clear();
    boxes.answer({mb::Yes, mb::No});
    click(f->CmdSave);
    settle();
    ASSERT_EQ(boxes.count(), 2) << boxes.last().prompt.toStdString();
    // 3 x 4 = 12 for the ordered goods, 2.5 x 1.5 = 3.75 for the other.
    EXPECT_EQ(table("hw01"), QStringList({today() + "|G0001|M0005|Y0001|S0001|销售|0|0|4|0|12|4",
                                          today() + "|G0002|M0005|  |S0001|销售|0|0|1.5|0|3.75|4"}));
    // The order line is completed with the sale's date; the stock falls.
    EXPECT_EQ(EntryWindowEnv::line("Y0001", "G0001"),
              QStringList({"Y0001", "张三", "G0001", "2026-12-01", today(), "S0001", "4", "4", "B", "C", "  "}));
    // The fourth column records the 4 and the 1.5 taken out; the fifth falls from 10 to 6 and from
    // 5 to 3.5.
    EXPECT_EQ(table("hw02"), QStringList({"G0001|10|20|4|6", "G0002|5|10|1.5|3.5"}));
    // A points row made for the member; no funds, so no funds row.
    EXPECT_EQ(table("kh02"), QStringList({"M0001|100|<null>", "M0005|2|<null>"}));
    EXPECT_EQ(table("kh03").size(), 1);
    EXPECT_EQ(f->MSFGrid->rows(), 1);
}

TEST_F(SalePostingWindow, ABillTakingMoreThanTheStockIsRefusedWhenPosted)
{
    // A take-back can leave such a bill: the lines were checked together only as they came.
    member();
    // -2, then 7, of a goods item with 5 in stock: the second line passes because together they
    // take exactly 5.
    line("G0002", "1", "-2");
    line("G0002", "1", "7");
    ASSERT_EQ(f->MSFGrid->rows(), 3) << boxes.last().prompt.toStdString();
    // Taking back the -2 line leaves 7 against 5 on hand.
    clickGridRow(f->MSFGrid, 1);
    // The focus is put in the price box so the test can check that the refusal leaves it where it
    // was when the question was asked.
    SetFocus(f->TxtXsdj);
    const QStringList before = written(), bill = gridRows(f->MSFGrid);
    QWidget* focusAtQuestion = nullptr;
    boxes.clear();
    // Records the focus at the moment the confirmation is shown, before the stock refusal.
    boxes.onShow([&](const MsgBoxCall& call) {
        if (call.prompt == "货物与收款相符吗？")
            focusAtQuestion = focused();
    });
    boxes.answer({mb::Yes});
    click(f->CmdSave);
    settle();
    ASSERT_EQ(boxes.count(), 2);
    expectBox("货物“绿茶”库存结余数量不足以出库");
    EXPECT_EQ(written(), before);
    EXPECT_EQ(gridRows(f->MSFGrid), bill);
    EXPECT_EQ(focused(), focusAtQuestion);
    EXPECT_EQ(savedQueries(), QStringList{"001"});
}

TEST_F(SalePostingWindow, YesPrintsTheSalesListOfTheBillAndResetsAfterTheWait)
{
    // With the shop's details on file the print goes ahead.
    addShop();
    member();
    line("G0001", "3", "2");
    line("G0002", "100", "1.5");
    // The date chosen here is printed without leading zeros and stored with the funds row.
    f->TxtGhsj->SetValue(QDate(2026, 3, 5));
    const QStringList bill = gridRows(f->MSFGrid);

    // The wait after the document holds the window: clicks then change nothing.
    SetWaitCmdDuration(std::chrono::milliseconds(300));
    std::vector<bool> heldInTheWait;
    QStringList billInTheWait;
    // At the print job's end call a zero timer runs the checks from the event loop, while the
    // pause still holds the window.
    printer.onCall([&](const PrintCall& call) {
        if (call.kind != PrintCall::Kind::End)
            return;
        QTimer::singleShot(0, f, [&] {
            heldInTheWait = held();
            tryEverything();
            billInTheWait = gridRows(f->MSFGrid);
        });
    });
    boxes.answer({mb::Yes, mb::Yes});
    click(f->CmdSave);
    settle();
    SetWaitCmdDuration(std::chrono::milliseconds(0));

    ASSERT_EQ(boxes.count(), 2) << boxes.last().prompt.toStdString();
    ASSERT_EQ(printer.count(), 1);
    EXPECT_TRUE(printer.last().ended);
    const QStringList texts = printedTexts();
    // 3 x 2 = 6 and 100 x 1.5 = 150 make 156; points 100 + 2 x 0.5 = 101; the funds of 100 fall to
    // 0, leaving 56 to add in cash. The shop name, stored with a trailing blank, is printed
    // trimmed.
    for (const char* expected : {"消费时间：2026-3-5", "会员姓名：张三", "矿泉水", "绿茶", "2.00", "1.50", "3.00",
                                 "100.00", "6.00", "150.00", "销售单位：科万商店", "税务登记：440100123456789",
                                 "地址：广州市一路1号", "电话：020-12345678", "开户银行：工商银行",
                                 "银行帐号：6222 0000 1111", "消费合计：156.00", "积点累计：101.00",
                                 "资金初余：100.00", "消费后余：0.00", "补款金额　：56.00"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_EQ(heldInTheWait, std::vector<bool>(9, true));
    EXPECT_EQ(billInTheWait, bill);

    // Posted once, then reset with the focus on the date.
    EXPECT_EQ(rows("hw01"), 2);
    // The funds row carries the chosen date rather than today's.
    EXPECT_EQ(table("kh03").last(), "M0001|2026-03-05|消费|0|100");
    EXPECT_EQ(f->MSFGrid->rows(), 1);
    // The reset puts the date back to the fixed day.
    EXPECT_EQ(f->TxtGhsj->Value(), Today);
    EXPECT_EQ(focused(), f->TxtGhsj);
    EXPECT_TRUE(f->CmdSave->isEnabled());
    EXPECT_EQ(boxes.count(), 2);
}

TEST_F(SalePostingWindow, WithoutTheShopsDetailsTheBillIsPostedAndTheWindowResetUnprinted)
{
    member();
    line("G0001", "3", "2");
    boxes.answer({mb::Yes, mb::Yes});
    click(f->CmdSave);
    settle();
    // A third box after the Yes to print: the notice that the shop's details are missing.
    ASSERT_EQ(boxes.count(), 3);
    expectBox("用户信息没有登录，请在系统维护中登录用户的信息此次的打印内容，请到资料查询中－会员资料－"
              "        会员消费情况查询中进行。");
    EXPECT_EQ(printer.count(), 0);
    // The bill was posted before the print was tried.
    EXPECT_EQ(rows("hw01"), 1);
    EXPECT_EQ(f->MSFGrid->rows(), 1);
    EXPECT_EQ(focused(), f->TxtGhsj);
}

TEST_F(SalePostingWindow, AFailedPrintLeavesTheBillPostedOnceAndTheWindowReset)
{
    addShop();
    member();
    line("G0001", "3", "2");
    // The first text call throws, so the job fails after the posting.
    printer.onCall([](const PrintCall& call) {
        if (call.kind == PrintCall::Kind::Text)
            throw RuntimeError(482, QStringLiteral("打印机错误"));
    });
    boxes.answer({mb::Yes, mb::Yes});
    click(f->CmdSave);
    settle();
    ASSERT_EQ(boxes.count(), 3);
    expectBox("错误号码：482\r\n\r\n错误内容：打印机错误");
    // The failed job is discarded rather than ended.
    EXPECT_TRUE(printer.last().discarded);
    EXPECT_EQ(rows("hw01"), 1);
    EXPECT_EQ(f->MSFGrid->rows(), 1);
    EXPECT_EQ(Text(f->TxtXslj), "0.00");
    EXPECT_EQ(focused(), f->TxtGhsj);
    EXPECT_TRUE(f->CmdSave->isEnabled());
}

TEST_F(SalePostingWindow, ClicksWhileThePostingRunsPostNothingMore)
{
    member();
    line("G0001", "3", "2");
    const QStringList bill = gridRows(f->MSFGrid);
    std::vector<bool> heldAtQuestion;
    QStringList billAtQuestion;
    boxes.onShow([&](const MsgBoxCall& call) {
        // Only the first showing of the print question runs the checks; tryEverything clicks Save
        // again, and a second question would otherwise run them again.
        if (call.prompt != "打印销售清单" || !heldAtQuestion.empty())
            return;
        heldAtQuestion = held();
        tryEverything();
        billAtQuestion = gridRows(f->MSFGrid);
    });
    boxes.answer({mb::Yes, mb::No});
    click(f->CmdSave);
    settle();
    EXPECT_EQ(heldAtQuestion, std::vector<bool>(9, true));
    EXPECT_EQ(billAtQuestion, bill);
    EXPECT_EQ(boxes.count(), 2);  // nothing asked meanwhile
    EXPECT_EQ(rows("hw01"), 1);
    // The deposit row from the setup and the one spending row.
    EXPECT_EQ(table("kh03").size(), 2);
    EXPECT_EQ(f->MSFGrid->rows(), 1);
    EXPECT_EQ(focused(), f->TxtGhsj);
    // After the posting all nine controls can be used again.
    EXPECT_EQ(held(), std::vector<bool>(9, false));
}

TEST_F(SalePostingWindow, PointsWrittenGroupedByATakeBackAreReadAgainAndStored)
{
    addMember("M0003", "王五");
    // M0003 has 1234.5 points and a spending row of 20 with no deposit, so its funds stand at -20.
    insertRow("kh02", {"M0003", C("1234.5"), dao::Value()});
    insertRow("kh03", {"M0003", QDate(2026, 1, 2), "消费", Currency(), C("20")});
    member("M0003");
    line("G0001", "3", "1");
    // 1234.5 + 0.5 for one unit of G0001, shown as 1235.
    EXPECT_EQ(Text(f->TxtKhds), "1235");
    clickGridRow(f->MSFGrid, 1);
    // After the take-back the points box shows the figure grouped, with two decimals.
    EXPECT_EQ(Text(f->TxtKhds), "1,234.50");
    EXPECT_EQ(f->LabZjbx->text(), "20.00");  // a negative balance: all cash, and then some
    line("G0001", "3", "2");
    // The next line reads the grouped text back: 1234.5 + 2 x 0.5 = 1235.5.
    EXPECT_EQ(Text(f->TxtKhds), "1235.5");
    EXPECT_EQ(f->LabZjbx->text(), "26.00");
    boxes.answer({mb::Yes, mb::No});
    click(f->CmdSave);
    settle();
    EXPECT_EQ(table("kh02"), QStringList({"M0001|100|<null>", "M0003|1235.5|<null>"}));
    EXPECT_EQ(table("kh03").size(), 2);  // no funds row below a balance of nothing
}

TEST_F(SalePostingWindow, ABillOfTwentyOneLinesIsPostedAndPrintedWhole)
{
    addShop();
    member();
    // Odd k gives G0001 (11 lines), even k gives G0002 (10 lines), each of 0.1.
    for (int k = 1; k <= 21; ++k)
        line(k % 2 ? "G0001" : "G0002", "1", "0.1");
    ASSERT_EQ(f->MSFGrid->rows(), 22);
    boxes.answer({mb::Yes, mb::Yes});
    click(f->CmdSave);
    settle();
    ASSERT_EQ(boxes.count(), 2) << boxes.last().prompt.toStdString();
    EXPECT_EQ(rows("hw01"), 21);
    // Stock falls by 11 x 0.1 = 1.1 and by 10 x 0.1 = 1.
    EXPECT_EQ(table("hw02"), QStringList({"G0001|10|20|1.1|8.9", "G0002|5|10|1|4"}));
    int lines = 0;
    for (const PrintCall& c : printer.last().all(PrintCall::Kind::Text))
        lines += c.text == "矿泉水" || c.text == "绿茶";
    EXPECT_EQ(lines, 21);
    EXPECT_EQ(f->MSFGrid->rows(), 1);
}

}  // namespace

// Names with blanks around them (a hand edit; the windows and the import store names trimmed):
// the look-ups show them trimmed, and the line's checks and the posting's member check compare
// them so. The member's name may also gain its blanks between the line and the posting.
TEST_F(SalePostingWindow, NamesWithBlanksAroundThemAreSoldAndPosted)
{
    // Writes a name column straight into the file, bypassing the windows that would trim it.
    const auto rename = [this](const char* table, const char* column, const char* key, const QString& name) {
        open().execute(QStringLiteral("update %1 set %2 = ? where %3")
                           .arg(QLatin1String(table), QLatin1String(column), QLatin1String(key)),
                       {name});
    };
    struct Case
    {
        const char* blanks;  // around the names: where %1 stands
        bool afterTheLine;  // only the member's name, changed once the line is in the bill
    };
    // Blanks on both sides, only after, only before, and both sides added to the member's name
    // only after the line is in the bill.
    const Case cases[] = {{" %1 ", false}, {"%1 ", false}, {" %1", false}, {" %1 ", true}};
    int posted = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.blanks) + (c.afterTheLine ? " after the line" : ""));
        const QString blanks = QString::fromLatin1(c.blanks);
        // In the last case every name stays trimmed until the line has been entered.
        rename("kh00", "khmc", "khbm = 'M0001'", c.afterTheLine ? QStringLiteral("张三") : blanks.arg("张三"));
        rename("hw00", "hwmc", "hwbm = 'G0001'", c.afterTheLine ? QStringLiteral("矿泉水") : blanks.arg("矿泉水"));
        rename("xs00", "xsmc", "xsbm = 'S0001'", c.afterTheLine ? QStringLiteral("郑一") : blanks.arg("郑一"));
        member();
        boxes.clear();
        line("G0001", "3", "1");
        ASSERT_EQ(f->MSFGrid->rows(), 2) << boxes.last().prompt.toStdString();
        if (c.afterTheLine)
            rename("kh00", "khmc", "khbm = 'M0001'", blanks.arg("张三"));
        boxes.answer({mb::Yes, mb::No});
        click(f->CmdSave);
        settle();
        ASSERT_EQ(boxes.count(), 2) << boxes.last().prompt.toStdString();
        EXPECT_EQ(boxes.calls()[1].prompt, "打印销售清单");
        // Each case posts one more sales row, so a refusal in any case shows as a short count.
        EXPECT_EQ(table("hw01").size(), ++posted);
    }
}
