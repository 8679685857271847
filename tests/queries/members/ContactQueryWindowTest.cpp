/*
 * Drives the FrmFdlx contact query window, opened from its menu entry, against a small set of
 * members and contacts. The tests check the window's placement, its default period and option,
 * each text filter and the period bounds, and the contacted and not-yet-contacted option. They
 * also check that a clicked row refills the filters, and cover the empty-result, failed-query and
 * Enter-walk paths. Every test starts from SetUp's three members and six contact rows, and
 * searches run through seek.
 */
#include "queries/members/FrmFdlx.h"
#include "queries/members/MemberQueriesEnv.h"
#include "support/ContactFixture.h"
#include "support/PointerRecorder.h"
#include "support/StoredByWindows.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "widgets/MousePointer.h"
#include "widgets/TextBox.h"

#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>

namespace ms::test {
namespace {

class ContactQueryWindowTest : public MemberQueriesEnv
{
protected:
    void SetUp() override
    {
        addMember("M0001", "张三");
        addMember("M0002", "李四");
        addMember("K0003", "王五");
        // Contact rows take code, day, content, state and result. A state of "1" is read as not
        // yet contacted and any other state as contacted, so the K0003 row is the only one listed
        // under the other option.
        addContact("M0001", QDate(2026, 12, 14), "回访 新品", "2", "满意");
        addContact("M0001", QDate(2027, 1, 14), "生日问候", "2", "已送礼品");
        addContact("M0002", QDate(2026, 12, 20), "回访 旧品", "2", "不满意");
        // The result is a single blank, and the expected grid line for this row ends in that
        // blank, so it is shown as stored.
        addContact("K0003", QDate(2026, 12, 15), "催款", "1", " ");
        addContact("M0002", QDate(2027, 1, 15), "回访", "2", "满意");  // past the period
        // No expected grid holds this row, even with every filter empty, so a contact is listed
        // only where a member record exists.
        addContact("X9999", QDate(2026, 12, 16), "无此会员", "2", "满意");  // no member record
        // A fatal failure in SetUp skips the test body, so each test can rely on the window being
        // open.
        f = openFromMenu<FrmFdlx>("ZlfdLx");
        ASSERT_NE(f, nullptr);
    }
    // Clearing the recorded boxes first means that boxes.empty() and prompts() afterwards describe
    // only this search.
    void seek()
    {
        boxes.clear();
        click(f->CmdSeek);
    }

    FrmFdlx* f = nullptr;
};

TEST_F(ContactQueryWindowTest, OpensPlacedWithAMonthFromTodayAndContactedChosen)
{
    EXPECT_EQ(f->caption(), QStringLiteral("与会员联系情况查询浏览"));
    const QMdiSubWindow* sub = f->subWindow();
    const QRect main = mainWindow()->frameGeometry();
    // The window is centred across and placed a ninth of the free height down, never at a negative
    // offset, within two pixels.
    EXPECT_NEAR(sub->x(), std::max(0.0, (main.width() - sub->width()) / 2.0), 2.0);
    EXPECT_NEAR(sub->y(), std::max(0.0, (main.height() - sub->height()) / 9.0), 2.0);
    // The period runs from the fixture's today to the same day of the next month.
    EXPECT_EQ(f->TxtQssj->Value(), QDate(2026, 12, 14));
    EXPECT_EQ(f->TxtJzsj->Value(), QDate(2027, 1, 14));
    EXPECT_TRUE(f->OptYlx->isChecked());
    EXPECT_EQ(f->MSFGrid->formatString(), QStringLiteral("<会员编码|<会员姓名|<联系时间|<联系内容|<联系结果"));
    const int widths[] = {1200, 1200, 1200, 3000, 2600};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(f->MSFGrid->colWidth(c), widths[c]);
    EXPECT_EQ(f->MSFGrid->rows(), 1);
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);

    // The last day of a month clamps to the next month's last day; the option survives a reset.
    click(f->OptWlx);
    // Resetting with CmdQcls recomputes the period from the clock as set here, not as it was when
    // the window opened. The reset also puts focus back on the code box.
    setNow(QDateTime(QDate(2027, 1, 31), QTime(9, 0)));
    click(f->CmdQcls);
    EXPECT_EQ(f->TxtQssj->Value(), QDate(2027, 1, 31));
    EXPECT_EQ(f->TxtJzsj->Value(), QDate(2027, 2, 28));
    EXPECT_TRUE(f->OptWlx->isChecked());
    EXPECT_EQ(focused(), f->TxtHybm);
}

TEST_F(ContactQueryWindowTest, TheFourTextsThePeriodAndTheStateFilter)
{
    // Each case is one filter combination. Its rows are the expected grid lines as
    // code|name|day|content|result, in the grid's order.
    struct Case
    {
        const char *code, *name, *content, *result;
        bool contacted;
        QStringList rows;
    };
    // Text filters match a part of the field: '0002' finds M0002, '回访' finds both visits inside
    // the period, and '满意' also keeps '不满意'. The 'm00' case shows that the code match ignores
    // case. Days come back without zero padding, as in 2027-1-14.
    const Case cases[] = {
        {"", "", "", "", true,
         {"M0001|张三|2026-12-14|回访 新品|满意", "M0001|张三|2027-1-14|生日问候|已送礼品", "M0002|李四|2026-12-20|回访 旧品|不满意"}},
        {"", "", "", "", false, {"K0003|王五|2026-12-15|催款| "}},
        {"0002", "", "", "", true, {"M0002|李四|2026-12-20|回访 旧品|不满意"}},
        {"", "张", "", "", true, {"M0001|张三|2026-12-14|回访 新品|满意", "M0001|张三|2027-1-14|生日问候|已送礼品"}},
        {"", "", "回访", "", true, {"M0001|张三|2026-12-14|回访 新品|满意", "M0002|李四|2026-12-20|回访 旧品|不满意"}},
        {"", "", "", "不满", true, {"M0002|李四|2026-12-20|回访 旧品|不满意"}},
        {"m00", "", "", "满意", true, {"M0001|张三|2026-12-14|回访 新品|满意", "M0002|李四|2026-12-20|回访 旧品|不满意"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + "/" + c.name + "/" + c.content + "/" + c.result);
        SetText(f->TxtHybm, QString::fromUtf8(c.code));
        SetText(f->TxtHymc, QString::fromUtf8(c.name));
        SetText(f->TxtLxnr, QString::fromUtf8(c.content));
        SetText(f->TxtLxqk, QString::fromUtf8(c.result));
        // Setting both buttons keeps exactly one option checked whichever way the case goes.
        f->OptYlx->setChecked(c.contacted);
        f->OptWlx->setChecked(!c.contacted);
        seek();
        EXPECT_EQ(gridRows(f->MSFGrid), c.rows);
        EXPECT_TRUE(boxes.empty());
        // Repeated searches leave a single saved entry rather than one per search.
        EXPECT_EQ(savedQueries(), QStringList{"000"});
    }
    // Both ends of the period count.
    SetText(f->TxtHybm, QString());
    SetText(f->TxtHymc, QString());
    SetText(f->TxtLxnr, QString());
    SetText(f->TxtLxqk, QString());
    f->OptYlx->setChecked(true);
    // The start moves onto the M0002 visit and the end onto the row that lies past the default
    // period. Both boundary rows are listed, so the range is inclusive at each end.
    f->TxtQssj->SetValue(QDate(2026, 12, 20));
    f->TxtJzsj->SetValue(QDate(2027, 1, 15));
    seek();
    EXPECT_EQ(gridRows(f->MSFGrid),
              (QStringList{"M0001|张三|2027-1-14|生日问候|已送礼品", "M0002|李四|2026-12-20|回访 旧品|不满意",
                           "M0002|李四|2027-1-15|回访|满意"}));
}

// A state is listed under the option every window reads it as: not yet contacted where it is "1"
// once trimmed, contacted whatever else a file holds there.
TEST_F(ContactQueryWindowTest, EveryStateIsListedUnderTheOptionTheWindowsReadItAs)
{
    // Each state gets its own member and contact row, so every listed row can be traced back to
    // its state by its code and result.
    QStringList contacted, notYet;
    int i = 0;
    for (const ContactInAnyState& c : ContactsInAnyState()) {
        // The codes S0000, S0001 and so on share the 'S0' prefix used as the filter below, which
        // keeps the fixture's M and K members out.
        const QString code = QStringLiteral("S%1").arg(i, 4, 10, QChar(u'0'));
        const QString result = QStringLiteral("结果%1").arg(i++);
        addMember(code, "赵六");
        addContact(code, QDate(2026, 12, 21), "回访", c.state, result);
        (c.contacted ? contacted : notYet) << QStringLiteral("%1|赵六|2026-12-21|回访|%2").arg(code, result);
    }
    SetText(f->TxtHybm, QStringLiteral("S0"));
    // The same filter runs under each option. Together the two expected lists hold each state
    // exactly once.
    for (const bool option : {true, false}) {
        SCOPED_TRACE(option ? "已联系" : "未联系");
        f->OptYlx->setChecked(option);
        f->OptWlx->setChecked(!option);
        seek();
        EXPECT_EQ(gridRows(f->MSFGrid), option ? contacted : notYet);
        EXPECT_TRUE(boxes.empty());
    }
}

TEST_F(ContactQueryWindowTest, AWholeTwentyCharacterCodeFindsOnlyItsMember)
{
    // Two codes as long as the member window stores, stored through it, alike in their first 15.
    const QString code = QStringLiteral("M1234567890123456789");
    // The query window is closed while the member window stores both members, and it is opened
    // again afterwards.
    click(f->CmdExit);
    settle();
    StoreMemberByItsWindow(*mainWindow(), code, QStringLiteral("赵六"));
    // This code shares its first 15 characters with the first one, so a single listed row shows
    // the whole typed code took part in the match.
    StoreMemberByItsWindow(*mainWindow(), QStringLiteral("M1234567890123450000"), QStringLiteral("钱七"));
    addContact(code, QDate(2026, 12, 21), "回访", "2", "满意");
    addContact("M1234567890123450000", QDate(2026, 12, 22), "回访", "2", "满意");
    f = openFromMenu<FrmFdlx>("ZlfdLx");
    ASSERT_NE(f, nullptr);
    clickInto(f->TxtHybm);
    // The code is typed key by key, and reading it back whole shows the box accepts all 20
    // characters.
    typeText(f->TxtHybm, code);
    EXPECT_EQ(f->TxtHybm->text(), code);
    seek();
    EXPECT_EQ(gridRows(f->MSFGrid), QStringList({code + "|赵六|2026-12-21|回访|满意"}));
}

TEST_F(ContactQueryWindowTest, NoResultEmptiesTheGridAndSaysSo)
{
    seek();
    // The default search lists three rows under the header.
    ASSERT_EQ(f->MSFGrid->rows(), 4);
    SetText(f->TxtHybm, QStringLiteral("Z"));
    seek();
    EXPECT_EQ(prompts(), QStringList{"没有符合查询内容的记录"});
    expectBox(QStringLiteral("没有符合查询内容的记录"));
    EXPECT_EQ(f->MSFGrid->rows(), 1);
}

TEST_F(ContactQueryWindowTest, NoResultCutsTheGridBeforeItsMessageShows)
{
    seek();
    ASSERT_EQ(f->MSFGrid->rows(), 4);
    SetText(f->TxtHybm, QStringLiteral("Z"));
    int rowsUnderTheMessage = -1;
    // The hook reads the row count while the box is up, which shows the grid was cut before the
    // message appeared.
    boxes.onShow([&](const MsgBoxCall&) { rowsUnderTheMessage = f->MSFGrid->rows(); });
    seek();
    EXPECT_EQ(prompts(), QStringList{"没有符合查询内容的记录"});
    EXPECT_EQ(rowsUnderTheMessage, 1);
}

TEST_F(ContactQueryWindowTest, AFailureShowsTheCommonBoxThenTheArrow)
{
    seek();
    ASSERT_EQ(f->MSFGrid->rows(), 4);
    // With the database gone the search fails. The pointer is forced to the hourglass to show that
    // it stays so while the box is up and turns back to the arrow afterwards.
    removeDatabase();
    SetPointer(Pointer::Hourglass);
    Pointer whileShown = Pointer::Arrow;
    boxes.onShow([&](const MsgBoxCall&) { whileShown = CurrentPointer(); });
    seek();
    ASSERT_EQ(boxes.count(), 1);
    // The common error box text starts with an error-number label and sets the description apart
    // with two CRLF pairs.
    EXPECT_TRUE(boxes.last().prompt.startsWith(QStringLiteral("错误号码：")));
    EXPECT_TRUE(boxes.last().prompt.contains(QStringLiteral("\r\n\r\n错误内容：")));
    EXPECT_EQ(whileShown, Pointer::Hourglass);
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_EQ(f->MSFGrid->rows(), 4);  // what it held stays
}

TEST_F(ContactQueryWindowTest, AClickedRowGoesBackIntoTheFiltersAndIsFoundAgain)
{
    seek();
    ASSERT_EQ(f->MSFGrid->rows(), 4);
    // Row 0 is the header, so row 3 is the third listed contact: the M0002 visit in the default
    // order.
    clickGridRow(f->MSFGrid, 3);
    settle();
    EXPECT_EQ(Text(f->TxtHybm), QStringLiteral("M0002"));
    EXPECT_EQ(Text(f->TxtHymc), QStringLiteral("李四"));
    // Both dates take the clicked row's day, which narrows the period to that single day.
    EXPECT_EQ(f->TxtQssj->Value(), QDate(2026, 12, 20));
    EXPECT_EQ(f->TxtJzsj->Value(), QDate(2026, 12, 20));
    EXPECT_EQ(Text(f->TxtLxnr), QStringLiteral("回访 旧品"));  // a blank inside comes back
    EXPECT_EQ(Text(f->TxtLxqk), QStringLiteral("不满意"));
    EXPECT_EQ(f->MSFGrid->rows(), 4);
    EXPECT_TRUE(boxes.empty());
    seek();
    EXPECT_EQ(gridRows(f->MSFGrid), QStringList{"M0002|李四|2026-12-20|回访 旧品|不满意"});
    // Switching the option focuses the code box and selects all five characters of its text. The
    // grid keeps what the last search listed.
    click(f->OptWlx);
    EXPECT_EQ(focused(), f->TxtHybm);
    EXPECT_EQ(selection(f->TxtHybm), std::make_pair(0, 5));
    EXPECT_EQ(f->MSFGrid->rows(), 2);  // the option runs no query
    // No M0002 row is not yet contacted, so this search cuts the grid back to its header.
    seek();
    EXPECT_EQ(f->MSFGrid->rows(), 1);
}

TEST_F(ContactQueryWindowTest, ClicksOnTheHeaderOrBelowTheRowsChangeNothing)
{
    seek();
    // This marker text would be overwritten if a click copied a row into the filters.
    SetText(f->TxtHybm, QStringLiteral("M"));
    // The first pass clicks the header and the second clicks empty space below the last row.
    // Neither click may touch the filters or the dates, or rerun the search.
    for (int below : {0, 1}) {
        if (below)
            clickBelowRows(f->MSFGrid);
        else
            clickGridRow(f->MSFGrid, 0);
        settle();
        EXPECT_EQ(Text(f->TxtHybm), QStringLiteral("M"));
        EXPECT_EQ(f->TxtQssj->Value(), QDate(2026, 12, 14));
        EXPECT_EQ(f->MSFGrid->rows(), 4);
    }
}

TEST_F(ContactQueryWindowTest, EnterWalksToTheQueryButtonWithoutRunningItAndBlanksAreDropped)
{
    // Each entry types into a box, presses Enter and expects focus on the next widget. Pairs such
    // as 'M 1' and 'M1' show that typed blanks are dropped. The walk ends on CmdSeek without
    // clicking it.
    checkEnter({{f->TxtHybm, "M 1", "", f->TxtHymc, {0, 0}, "M1"},
                {f->TxtHymc, nullptr, "", f->TxtLxnr, {0, 0}},
                {f->TxtLxnr, "a b", "", f->TxtLxqk, {0, 0}, "ab"},
                {f->TxtLxqk, "c d", "", f->CmdSeek, {0, 0}, "cd"}});
    // No search ran: the grid holds only its header and nothing was saved.
    EXPECT_EQ(f->MSFGrid->rows(), 1);
    EXPECT_TRUE(savedQueries().isEmpty());
    // Help does nothing; exit gives the menus back.
    click(f->CmdHelp);
    settle();
    EXPECT_TRUE(f->isEnabled());
    EXPECT_TRUE(boxes.empty());
    click(f->CmdExit);
    settle();
    EXPECT_EQ(Form::instance<FrmFdlx>(), nullptr);
    EXPECT_TRUE(menu("Zlfd")->isEnabled());
}

}  // namespace
}  // namespace ms::test
