/*
 * Tests the member points window `FrmKhds`, opened from the menu item XtwhHd. The fixture stores
 * four members before logging in: two active members with points, a cancelled member with points,
 * and an active member without a points row. Each test drives the window through its controls and
 * then checks the recorded message boxes in `boxes`, the two lists, the focus and selection, and
 * the stored points. Some tests remove the database file to take the failure paths, and one then
 * creates it again.
 */
#include "forms/DataControl.h"
#include "forms/Form.h"
#include "forms/LoginState.h"
#include "members/FrmKhds.h"
#include "store/Schema.h"
#include "support/MembersEnv.h"
#include "support/Screens.h"
#include "support/Ui.h"
#include "system/FrmHelp.h"
#include "widgets/ComboBox.h"
#include "widgets/Focus.h"
#include "widgets/ListBox.h"
#include "widgets/MousePointer.h"
#include "widgets/TextBox.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace ms;
using namespace ms::test;

namespace {

// True when the form's focus is on the box itself, on a widget inside it (such as a combo box's
// editor) or on a widget whose focus proxy is the box.
bool focused(QWidget* form, QWidget* box)
{
    QWidget* f = form->focusWidget();
    return f && (f == box || box->isAncestorOf(f) || f->focusProxy() == box);
}

QStringList items(const ListBox* list) { return listTexts(list); }

class PointsWindowTest : public MembersEnv
{
protected:
    PointsWindowTest()
    {
        // The four members cover the cases the tests need: M0003 has status "2" and points 99.99
        // just under the 100 threshold, and M0004 has no points row at all.
        addMember("M0001", "张三");
        addMember("M0002", "李四");
        addMember("M0003", "王五", "2");  // cancelled
        addMember("M0004", "赵六");       // no points row
        addPoints("M0001", Money("1234.5"));
        addPoints("M0002", Money("100"));
        addPoints("M0003", Money("99.99"));
        logInAs(1);
    }

    FrmKhds* openWindow()
    {
        // `EXPECT` rather than `ASSERT`, because the helper returns a value; callers that need the
        // window check it for null themselves.
        EXPECT_TRUE(trigger(menu("XtwhHd")));
        FrmKhds* f = Form::instance<FrmKhds>();
        EXPECT_NE(f, nullptr);
        return f;
    }

    void search(FrmKhds* f, const QString& threshold)
    {
        // The threshold is set as text and not picked from the list, so free input such as "abc"
        // can be searched.
        f->CboHyds->SetText(threshold);
        click(f->CmdSeek);
    }

    void clickItem(ListBox* list, int row) { clickListRow(list, row); }

    // The window as a reset leaves it.
    void expectReset(FrmKhds* f)
    {
        // A reset empties the inputs and the result list but keeps all 1000 thresholds in the
        // combo box.
        EXPECT_EQ(f->CboHyds->Text(), "");
        EXPECT_EQ(f->CboHyds->ListCount(), 1000);
        EXPECT_EQ(f->LisHybm->ListCount(), 0);
        EXPECT_EQ(f->CboHybm->Text(), "");
        EXPECT_EQ(f->TxtHymc->text(), "");
        EXPECT_EQ(f->TxtHyds->text(), "");
    }
};

}  // namespace

TEST_F(PointsWindowTest, OpensResetWithTheThresholdsAndEveryMemberCode)
{
    FrmKhds* f = openWindow();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->caption(), "会员消费积点维护");
    EXPECT_FALSE(menu("Xtwh")->isEnabled());
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    expectReset(f);
    // Entry i holds (i+1)*100 with a leading blank, so index 998 is 99900 and index 999 is 100000.
    EXPECT_EQ(f->CboHyds->List(0), " 100");
    EXPECT_EQ(f->CboHyds->List(1), " 200");
    EXPECT_EQ(f->CboHyds->List(998), " 99900");
    EXPECT_EQ(f->CboHyds->List(999), " 100000");
    QStringList codes;
    for (int i = 0; i < f->CboHybm->ListCount(); ++i)
        codes << f->CboHybm->List(i);
    // The code list holds every member, the cancelled M0003 and the pointless M0004 included.
    EXPECT_EQ(codes, QStringList({"M0001", "M0002", "M0003", "M0004"}));  // cancelled ones too
    EXPECT_EQ(f->CmdEdit->text(), "修改(&E)");
    EXPECT_EQ(f->CmdHelp->text(), "操作说明(&H)");

    click(f->CmdExit);
    settle();
    EXPECT_EQ(Form::instance<FrmKhds>(), nullptr);
    EXPECT_TRUE(menu("Xtwh")->isEnabled());
}

TEST_F(PointsWindowTest, TheCodeEnterShowsTheMemberAndItsPoints)
{
    FrmKhds* f = openWindow();
    // The blank is dropped as it is typed, so the Enter looks up a five-character code.
    typeText(f->CboHybm, "M0 001");  // the blank is swallowed
    EXPECT_EQ(f->CboHybm->Text(), "M0001");
    pressEnter(f->CboHybm);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(f->TxtHymc->text(), "张三");
    EXPECT_EQ(f->TxtHyds->text(), "1234.5");  // plain, no number format
    // The selection covers the whole text: 6 is the length of "1234.5".
    EXPECT_EQ(SelLength(f->TxtHyds), 6);
    EXPECT_TRUE(focused(f, f->TxtHyds));
    EXPECT_EQ(savedQueries(), QStringList({"000"}));

    // A cancelled member is found as well.
    retype(f->CboHybm, "M0003");
    pressEnter(f->CboHybm);
    EXPECT_EQ(f->TxtHymc->text(), "王五");
    EXPECT_EQ(f->TxtHyds->text(), "99.99");
}

TEST_F(PointsWindowTest, TheCodeEnterIgnoresShortCodesAndReportsMissingMembers)
{
    FrmKhds* f = openWindow();
    // A four-character code is not looked up at all: no box appears and no query is saved.
    retype(f->CboHybm, "M001");
    pressEnter(f->CboHybm);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(savedQueries().isEmpty());

    for (const char* code : {"M9999", "M0004"}) {  // no member; a member without points row
        boxes.clear();
        retype(f->CboHybm, code);
        pressEnter(f->CboHybm);
        ASSERT_EQ(boxes.count(), 1) << code;
        EXPECT_EQ(boxes.last().prompt, "没有此会员资料");
        EXPECT_EQ(boxes.last().style, 64);
        EXPECT_EQ(boxes.last().title, "");
        // The whole code stays selected, 5 characters, so the user can type over it.
        EXPECT_EQ(SelLength(f->CboHybm), 5);
        EXPECT_TRUE(focused(f, f->CboHybm));
    }
}

TEST_F(PointsWindowTest, TheSearchListsMembersAtOrAboveTheThreshold)
{
    struct Case { const char* threshold; QStringList codes; };
    // The comparison is at-or-above: 100 lists M0002 with exactly 100 but not M0003 with 99.99,
    // and 0 lists M0003 although it is cancelled. M0004 is never listed, having no points row. The
    // listed codes are sorted because their order is not under test.
    const Case cases[] = {
        {" 100", {"M0001", "M0002"}},  // exactly the threshold is listed, 99.99 is not
        {"99.99", {"M0001", "M0002", "M0003"}},
        {"1234.5", {"M0001"}},
        {"0", {"M0001", "M0002", "M0003"}},
    };
    FrmKhds* f = openWindow();
    for (const Case& c : cases) {
        search(f, c.threshold);
        EXPECT_TRUE(boxes.empty()) << c.threshold;
        QStringList listed = items(f->LisHybm);
        listed.sort();
        EXPECT_EQ(listed, c.codes) << c.threshold;
    }

    // Index 12 is (12+1)*100 = 1300, above every stored total, so the list is emptied and a
    // message is shown.
    f->CboHyds->SetListIndex(12);  // " 1300" picked from the list
    click(f->CmdSeek);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "没有符合查询条件的会员内容");
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_EQ(boxes.last().title, "");
    EXPECT_EQ(f->LisHybm->ListCount(), 0);
    EXPECT_TRUE(focused(f, f->CboHyds));
}

TEST_F(PointsWindowTest, ASearchWithoutANumberRunsNoQuery)
{
    FrmKhds* f = openWindow();
    search(f, "100");
    ASSERT_EQ(f->LisHybm->ListCount(), 2);
    // An empty text, letters and an out-of-range number are all refused before any query: the last
    // result stays and the data control keeps its parameterized statement.
    for (const char* threshold : {"", "abc", "1e30"}) {
        boxes.clear();
        search(f, threshold);
        ASSERT_EQ(boxes.count(), 1) << threshold;
        EXPECT_EQ(boxes.last().prompt, "会员点数输入错误");
        EXPECT_EQ(boxes.last().style, 64);
        EXPECT_EQ(f->LisHybm->ListCount(), 2);  // the last result stays
        EXPECT_EQ(f->Data2->recordSource(), "select khbm from kh02 where dslj>=?");
        EXPECT_TRUE(focused(f, f->CboHyds));
    }
}

TEST_F(PointsWindowTest, AClickInTheResultListShowsThatMember)
{
    FrmKhds* f = openWindow();
    search(f, "100");
    // The row is found by text, because the search leaves the result order unchecked.
    const int row = items(f->LisHybm).indexOf("M0002");
    ASSERT_GE(row, 0);
    clickItem(f->LisHybm, row);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(f->CboHybm->Text(), "M0002");
    EXPECT_EQ(f->TxtHymc->text(), "李四");
    EXPECT_EQ(f->TxtHyds->text(), "100");
    EXPECT_EQ(SelLength(f->TxtHyds), 3);
    EXPECT_TRUE(focused(f, f->TxtHyds));

    // Nothing selected: the click does nothing.
    f->TxtHymc->setText("");
    // With no row chosen, a direct call of the click handler leaves the name box as it was.
    f->LisHybm->SetListIndex(-1);
    f->LisHybm_Click();
    EXPECT_EQ(f->TxtHymc->text(), "");
}

// An edit of points keeps the member codes as they were read (another program's change shows
// from the next 清屏 on); members an import adds meanwhile come with it.
TEST_F(PointsWindowTest, AnEditKeepsTheMemberCodesAsRead)
{
    FrmKhds* f = openWindow();
    auto codes = [f] { return comboTexts(f->CboHybm); };
    // Another program renames M0003 to M0009 behind the window; the first edit keeps the codes it
    // read.
    open().execute(QStringLiteral("update kh00 set khbm = 'M0009' where khbm = 'M0003'"));
    retype(f->CboHybm, "M0001");
    retype(f->TxtHyds, "1");
    click(f->CmdEdit);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(codes(), QStringList({"M0001", "M0002", "M0003", "M0004"}));

    addMember("M0005", "钱七");
    retype(f->CboHybm, "M0002");
    retype(f->TxtHyds, "2");
    click(f->CmdEdit);
    // After M0005 is added, the next edit lists the table as it now stands, with M0009 in place of
    // M0003.
    EXPECT_EQ(codes(), QStringList({"M0001", "M0002", "M0004", "M0005", "M0009"}));
}

TEST_F(PointsWindowTest, EditSetsThePointsAndResetsTheWindow)
{
    FrmKhds* f = openWindow();
    search(f, "100");
    // The lowercase code is accepted without a look-up first.
    retype(f->CboHybm, "m0002");  // no look-up needed; the key compares without case
    retype(f->TxtHyds, "250.75");
    click(f->CmdEdit);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(points("M0002").toCurrency(), Money("250.75"));
    EXPECT_EQ(points("M0001").toCurrency(), Money("1234.5"));
    expectReset(f);
    EXPECT_TRUE(focused(f, f->CboHyds));

    retype(f->CboHybm, "M0001");
    retype(f->TxtHyds, "0");
    click(f->CmdEdit);
    EXPECT_TRUE(boxes.empty());
    // Zero points are stored as the default `Currency()` value.
    EXPECT_EQ(points("M0001").toCurrency(), Currency());
}

TEST_F(PointsWindowTest, EditChecksCodeAndPointsInOrder)
{
    struct Case { const char* code; const char* points; const char* message; bool onCode; };
    // The code is checked before the points: a short code with bad points reports the code. An
    // unreadable number, an empty text and an out-of-range number share one message, and a
    // negative number has its own. M0004 passes both checks but is reported as missing because it
    // has no points row.
    const Case cases[] = {
        {"M001", "abc", "会员编码输入错误", true},
        {"M0001", "abc", "会员点数输入错误", false},
        {"M0001", "", "会员点数输入错误", false},
        {"M0001", "1e300", "会员点数输入错误", false},
        {"M0001", "-1", "会员点数不能小于零", false},
        {"M0004", "10", "没有此会员资料", true},  // no points row: said, not passed over
    };
    FrmKhds* f = openWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code + std::string(" / ") + c.points);
        boxes.clear();
        f->CboHybm->SetText(c.code);
        f->TxtHymc->setText("某人");
        f->TxtHyds->setText(c.points);
        click(f->CmdEdit);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().prompt, QString::fromUtf8(c.message));
        EXPECT_EQ(boxes.last().style, 64);
        EXPECT_EQ(boxes.last().title, "");
        QWidget* box = c.onCode ? static_cast<QWidget*>(f->CboHybm) : f->TxtHyds;
        EXPECT_TRUE(focused(f, box));
        // The faulty box is focused with its whole text selected.
        EXPECT_EQ(SelLength(box), Text(box).size());
        // The inputs stay for correction.
        EXPECT_EQ(f->CboHybm->Text(), c.code);
        EXPECT_EQ(f->TxtHymc->text(), "某人");
        EXPECT_EQ(f->TxtHyds->text(), c.points);
    }
    // None of the refused edits wrote anything.
    EXPECT_EQ(points("M0001").toCurrency(), Money("1234.5"));
    EXPECT_TRUE(points("M0004").isNull());
}

TEST_F(PointsWindowTest, HelpShowsTheKhdsText)
{
    FrmKhds* f = openWindow();
    click(f->CmdHelp);
    // The points window is disabled while help is open; `Moduqarnix::HelpKey` carries "KHDS" and
    // is emptied once help closes.
    EXPECT_FALSE(f->isEnabled());
    EXPECT_EQ(Moduqarnix::HelpKey, "KHDS");
    auto* help = Form::instance<FrmHelp>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->TxtHelp->toPlainText().startsWith(
        "此窗口是查询浏览积累满足一定消费点数的会员名单及其点数累计情况。"));
    help->close();
    settle();
    EXPECT_TRUE(f->isEnabled());
    EXPECT_TRUE(Moduqarnix::HelpKey.isEmpty());
}

TEST_F(PointsWindowTest, UntrappedFailuresShowTheCommonBoxAndLeaveTheWindowUsable)
{
    FrmKhds* f = openWindow();
    search(f, "100");
    // With the file gone, Search and Clear each fail and show the common box with a double line
    // break, yet the window stays open and enabled.
    removeDatabase();

    struct Case { const char* what; QPushButton* button; const char* prefix; };
    const Case cases[] = {
        {"search", f->CmdSeek, "错误号码：3024\r\n\r\n错误内容："},
        {"clear", f->CmdQcls, "错误号码：3024\r\n\r\n错误内容："},
    };
    for (const Case& c : cases) {
        boxes.clear();
        f->CboHyds->SetText("100");
        click(c.button);
        ASSERT_EQ(boxes.count(), 1) << c.what;
        EXPECT_TRUE(boxes.last().prompt.startsWith(c.prefix)) << boxes.last().prompt.toStdString();
        EXPECT_EQ(boxes.last().style, 64);
        EXPECT_EQ(Form::instance<FrmKhds>(), f);
        EXPECT_TRUE(f->isEnabled());
    }

    // The trapped handlers use the one-line-break box.
    boxes.clear();
    // The Enter look-up and Edit trap their own failures, and their box has a single line break.
    retype(f->CboHybm, "M0001");
    pressEnter(f->CboHybm);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith("错误号码：3024\r\n错误内容："));
    boxes.clear();
    f->TxtHyds->setText("5");
    click(f->CmdEdit);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith("错误号码：3024\r\n错误内容："));

    // Usable again once there is a file.
    CreateDb();
    addMember("M0009", "钱七");
    addPoints("M0009", Money("500"));
    boxes.clear();
    search(f, "100");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(items(f->LisHybm), QStringList({"M0009"}));
}

TEST_F(PointsWindowTest, AFailedResetAtLoadingStillShowsTheWindow)
{
    // The reset at load fails on a missing file; the box is shown, but the window still opens and
    // Exit still re-enables the menu.
    removeDatabase();
    FrmKhds* f = openWindow();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith("错误号码：3024\r\n\r\n错误内容："));
    EXPECT_TRUE(f->isVisible());
    click(f->CmdExit);
    settle();
    EXPECT_TRUE(menu("Xtwh")->isEnabled());
}

TEST_F(PointsWindowTest, Screenshot)
{
    FrmKhds* f = openWindow();
    search(f, "100");
    // The screenshot shows the window after a search and a click on the first result row.
    clickItem(f->LisHybm, 0);
    SaveScreenshot(f->frameWidget(), "FrmKhds");
}
