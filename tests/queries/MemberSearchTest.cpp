/*
 * Tests the member query window FrmFdhy as opened from the menu. SetUp logs in and opens the
 * window; store inserts kh00 member rows, addPoints inserts kh02 points rows, and the tests then
 * drive the window's buttons, boxes and grid. They cover the window's opening layout and defaults,
 * the search's status, date and wildcard filters, the Enter chain and text rules of the boxes, and
 * the grid and code routes that fill the member card. They also check how the window holds its
 * controls while a message shows, and the export of the grid to a workbook. Results are read back
 * from grid columns, recorded message boxes, saved query names, the mouse pointer and the workbook
 * file in the report folder.
 */
#include "app/MdiFkvhy.h"
#include "core/ReportFolder.h"
#include "forms/LoginState.h"
#include "queries/members/FrmFdhy.h"
#include "store/dao/Transaction.h"
#include "support/PointerRecorder.h"
#include "support/ShellDbEnv.h"
#include "support/Ui.h"
#include "support/WorkbookPackage.h"
#include "widgets/ComboBox.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "widgets/MemoBox.h"
#include "widgets/MousePointer.h"
#include "widgets/TextBox.h"
#include "widgets/Twips.h"
#include "workbook/WorkbookWriter.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using namespace ms;
using namespace ms::test;

namespace {

// The prompt expected whenever a search or a route finds no member.
const QString NoneFound = QStringLiteral("没有符合查询条件的内容");

class MemberSearch : public ShellDbEnv
{
protected:
    void SetUp() override
    {
        // The window is opened only after logging in; a null form stops the test before any use of
        // f.
        logInAs(1);
        f = openFromMenu<FrmFdhy>("ZlfdHy");
        ASSERT_NE(f, nullptr);
    }
    // Clears any workbook fault handler a test set, so a fault cannot reach the next test.
    void TearDown() override { SetWorkbookFaultHandler({}); }

    // A member with every column given; joined last year, born in 1980 unless asked otherwise.
    void store(const QString& code, const QString& name, const QString& sex = QStringLiteral("男"),
               const QString& status = QStringLiteral("1"), const QDate& born = QDate(1980, 3, 4),
               const QDate& joined = QDate(2025, 6, 7), const QString& remark = QStringLiteral(" "))
    {
        // The parameters sit at fixed positions of the kh00 row: sex fourth, birth date fifth,
        // join date eleventh, remark thirteenth and status last; the third value "ls" is what the
        // card later shows as the short name.
        insertRow(QStringLiteral("kh00"), {code, name, QStringLiteral("ls"), sex, born, QStringLiteral("110101198003040022"),
                                           QStringLiteral("某某公司"), QStringLiteral("上海市浦东新区"),
                                           QStringLiteral("01012345678"), QStringLiteral("ls@example.com"), joined,
                                           QStringLiteral("200120"), remark, status});
    }
    QStringList gridColumn(int col) const
    {
        QStringList out;
        // Row 0 is the header, so an empty grid gives an empty list.
        for (int r = 1; r < f->MSFGrid->rows(); ++r)
            out << f->MSFGrid->textMatrix(r, col);
        return out;
    }
    void clickRow(int row)
    {
        // Grid row r is view row r - 1 in the code below, and the click lands 5 pixels into the
        // first column, halfway down that row.
        QTableView* view = f->MSFGrid->view();
        // The refresh comes first, so the positions read below belong to the rows now in the grid.
        f->MSFGrid->refresh();
        const QPoint at(view->columnViewportPosition(0) + 5,
                        view->rowViewportPosition(row - 1) + view->rowHeight(row - 1) / 2);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        settle();
    }
    void addPoints(const QString& code, const char* points)
    {
        // The amount is parsed and dereferenced without a check, so callers pass only text that
        // parses as a currency.
        insertRow(QStringLiteral("kh02"), {code, *Currency::parse(QString::fromLatin1(points)), dao::Value()});
    }
    // The path of the member report the export writes, used to check whether and what it wrote.
    QString report() const { return ReportFilePath(QStringLiteral("会员情况查询明细表.xls"), {}, {}); }

    FrmFdhy* f = nullptr;
};

}  // namespace

TEST_F(MemberSearch, OpensCentredAtTheTopWithTheDefaultRangesAndNormalSelected)
{
    EXPECT_EQ(f->caption(), QStringLiteral("会员资料查询浏览"));
    QMdiSubWindow* sub = f->subWindow();
    ASSERT_NE(sub, nullptr);
    const int mainWidth = mainWindow()->frameGeometry().width();
    // Centred across the main window's frame within one pixel, and placed 120 twips from the top.
    EXPECT_NEAR(sub->x(), (mainWidth - sub->width()) / 2.0, 1.0);
    EXPECT_EQ(sub->y(), TwipsToPixels(120));
    EXPECT_TRUE(f->OptHyzc->isChecked());
    // The birth-date and join-date ranges open with fixed default bounds, each ending at the
    // environment's current day.
    EXPECT_EQ(f->TxtHysr1->Value(), QDate(1966, 1, 1));
    EXPECT_EQ(f->TxtHysr2->Value(), QDate(2026, 12, 14));
    EXPECT_EQ(f->TxtRhsj1->Value(), QDate(2024, 1, 1));
    EXPECT_EQ(f->TxtRhsj2->Value(), QDate(2026, 12, 14));
    // The sex list holds two items and opens with none selected.
    EXPECT_EQ(f->CboKhxb->ListCount(), 2);
    EXPECT_EQ(f->CboKhxb->ListIndex(), -1);
    EXPECT_EQ(f->MSFGrid->formatString(), QStringLiteral("<会员编码|<会员名称|<会员性别|<会员地址|<联系电话|<电子邮箱"));
    const int widths[] = {1000, 1000, 1000, 2000, 1500, 1500};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(f->MSFGrid->colWidth(c), widths[c]);
    EXPECT_EQ(f->MSFGrid->rows(), 1);
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    // Each named control must exist as a child of the window.
    for (const char* name : {"CboHybm", "TxtKhmc", "TxtHyjc", "CboKhxb", "TxtSfhm", "TxtMail", "TxtYzbm", "TxtTele",
                             "TxtWork", "TxtKhdz", "TxtBcsm", "TxtHysr1", "TxtHysr2", "TxtRhsj1", "TxtRhsj2",
                             "OptHyzc", "OptHyzx", "LabHyds", "MSFGrid", "CmdFind", "CmdQcls", "CmdHelp", "CmdExit",
                             "CmdPint"})
        EXPECT_NE(f->findChild<QWidget*>(name), nullptr) << name;
}

TEST_F(MemberSearch, ASearchCountsWhileTheGridIsEmptyThenListsEveryMatchAndLeavesOnly000)
{
    store("M0002", "李四");
    store("M0001", "张三", "女");
    // M0003 is cancelled, M0004 was born before the birth range, and M0005 joined before the join
    // range; M0006 sits exactly on both lower bounds and is found, which leaves 3 members.
    store("M0003", "王五", "男", "2");                               // cancelled
    store("M0004", "赵六", "男", "1", QDate(1960, 5, 5));            // born before the range
    store("M0005", "钱七", "男", "1", QDate(1980, 1, 1), QDate(2023, 12, 31));  // joined before it
    store("M0006", "孙八", "男", "1", QDate(1966, 1, 1), QDate(2024, 1, 1));    // both ends included
    // A saved query named yhmc exists before the search; afterwards only "000" is left, so the
    // search removes the others and stores its own.
    open().createQueryDef("yhmc", "select * from usepa");
    int rowsWhileCounting = -1;
    // The grid's row count is read while the count box shows; 1 means only the header, so the
    // count comes before the grid is filled.
    boxes.onShow([&](const MsgBoxCall&) { rowsWhileCounting = f->MSFGrid->rows(); });

    click(f->CmdFind);

    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("搜索到3条会员内容"));
    EXPECT_EQ(boxes.last().style, mb::Information);
    EXPECT_TRUE(boxes.last().title.isEmpty());
    EXPECT_EQ(rowsWhileCounting, 1);
    // By name in pinyin order: li, sun, zhang.
    EXPECT_EQ(gridColumn(0), (QStringList{"M0002", "M0006", "M0001"}));
    EXPECT_EQ(gridColumn(1), (QStringList{"李四", "孙八", "张三"}));
    EXPECT_EQ(gridColumn(2), (QStringList{"男", "男", "女"}));
    EXPECT_EQ(f->MSFGrid->textMatrix(1, 3), "上海市浦东新区");
    EXPECT_EQ(f->MSFGrid->textMatrix(1, 5), "ls@example.com");
    for (int r = 1; r < f->MSFGrid->rows(); ++r)
        EXPECT_EQ(f->MSFGrid->rowHeight(r), 380);
    EXPECT_EQ(savedQueries(), QStringList{"000"});

    // The cancelled option lists only the member with status "2".
    f->OptHyzx->setChecked(true);
    boxes.clear();
    click(f->CmdFind);
    EXPECT_EQ(gridColumn(0), QStringList{"M0003"});
}

// The status options find what every window reads as active and cancelled: "1" once trimmed, and any
// other status a file edited by hand may hold.
TEST_F(MemberSearch, TheStatusOptionsFindEveryStatusAsTheWindowsReadIt)
{
    store("M0001", "张三");
    // Status " 1" counts as active once trimmed; "2", "9" and "已" all count as cancelled, and each
    // list comes in the pinyin order of the names.
    store("M0002", "李四", "男", " 1");
    store("M0003", "王五", "男", "2");
    store("M0004", "赵六", "男", "9");
    store("M0005", "钱七", "男", "已");
    click(f->CmdFind);
    EXPECT_EQ(gridColumn(0), (QStringList{"M0002", "M0001"}));
    f->OptHyzx->setChecked(true);
    click(f->CmdFind);
    EXPECT_EQ(gridColumn(0), (QStringList{"M0005", "M0003", "M0004"}));
}

TEST_F(MemberSearch, NoResultKeepsThePreviousRowsAndSelectsTheCode)
{
    store("M0001", "张三");
    click(f->CmdFind);
    ASSERT_EQ(f->MSFGrid->rows(), 2);
    boxes.clear();
    // A code that matches nothing shows the prompt, keeps the two grid rows, and puts the focus on
    // the code box with its text selected as the pair below.
    retype(f->CboHybm, "X9");
    click(f->CmdFind);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, NoneFound);
    EXPECT_EQ(f->MSFGrid->rows(), 2);
    EXPECT_EQ(focusedControl(f), f->CboHybm);
    EXPECT_EQ(selectionOf(f->CboHybm), std::make_pair(0, 2));
}

TEST_F(MemberSearch, TypedWildcardsFindAndPercentAndUnderscoreMatchOnlyThemselves)
{
    store("M0001", "张三");
    store("M0002", "李%四");
    // The names hold a literal "%" and "_", which must match only themselves; "*" and "?" are the
    // wildcards.
    store("M0003", "王_五");
    struct Case
    {
        const char* name;
        QStringList codes;
    };
    const Case cases[] = {
        {"*", {"M0001", "M0002", "M0003"}}, {"%", {"M0002"}}, {"_", {"M0003"}}, {"张??", {}}, {"?三", {"M0001"}},
    };
    for (const Case& c : cases) {
        SetText(f->TxtKhmc, QString::fromUtf8(c.name));
        boxes.clear();
        // The grid is cut back to its header before each search, because a search that finds
        // nothing keeps the earlier rows.
        f->MSFGrid->setRows(1);
        click(f->CmdFind);
        QStringList codes = gridColumn(0);
        codes.sort();
        EXPECT_EQ(codes, c.codes) << c.name;
    }
}

TEST_F(MemberSearch, EnterWalksTheChainAndTheBlankReachesOnlyTheRemark)
{
    struct Step
    {
        QWidget* box;
        QWidget* next;
    };
    // Each box in the chain hands the focus on to the next on Enter, ending at the remark box.
    const Step chain[] = {{f->TxtKhmc, f->TxtHyjc}, {f->TxtHyjc, f->CboKhxb}, {f->CboKhxb, f->TxtSfhm},
                          {f->TxtSfhm, f->TxtMail}, {f->TxtMail, f->TxtYzbm}, {f->TxtYzbm, f->TxtTele},
                          {f->TxtTele, f->TxtWork}, {f->TxtWork, f->TxtKhdz}, {f->TxtKhdz, f->TxtBcsm}};
    for (const Step& s : chain) {
        SetFocus(s.box);
        pressEnter(s.box);
        EXPECT_EQ(focusedControl(f), s.next) << s.box->objectName().toStdString();
    }
    SetText(f->TxtHyjc, "abcdefg");
    SetFocus(f->TxtKhmc);
    pressEnter(f->TxtKhmc);
    // Entering the short-name box from the name box selects its text as the pair below, (0, 5),
    // even though it holds seven characters.
    EXPECT_EQ(selectionOf(f->TxtHyjc), std::make_pair(0, 5));

    // Typed blanks are dropped in the code, name and address boxes; the remark keeps them.
    for (QWidget* box : std::initializer_list<QWidget*>{f->CboHybm, f->TxtKhmc, f->TxtKhdz}) {
        SetText(box, QString());
        typeText(box, "a b");
        EXPECT_EQ(Text(box), "ab") << box->objectName().toStdString();
    }
    SetText(f->TxtBcsm, QString());
    typeText(f->TxtBcsm, "a b");
    EXPECT_EQ(Text(f->TxtBcsm), "a b");
    // A remark with text takes Enter as a new line; an empty one goes to the search button.
    SetFocus(f->TxtBcsm);
    pressEnter(f->TxtBcsm);
    EXPECT_EQ(focusedControl(f), f->TxtBcsm);
    SetText(f->TxtBcsm, "  ");
    pressEnter(f->TxtBcsm);
    // A remark holding only blanks is emptied on Enter.
    EXPECT_EQ(Text(f->TxtBcsm), "");
    EXPECT_EQ(focusedControl(f), f->CmdFind);
}

TEST_F(MemberSearch, TheShortNameIsUpperCasedOnEnterAndOnLeavingTheBox)
{
    SetFocus(f->TxtHyjc);
    SetText(f->TxtHyjc, "zs");
    pressEnter(f->TxtHyjc);
    EXPECT_EQ(Text(f->TxtHyjc), "ZS");
    SetFocus(f->TxtHyjc);
    SetText(f->TxtHyjc, " ab");
    SetFocus(f->TxtSfhm);
    settle();
    // Leaving the box upper-cases it too, and a leading blank is kept.
    EXPECT_EQ(Text(f->TxtHyjc), " AB");
}

TEST_F(MemberSearch, TheGridRouteShowsTheWholeCardReplaces000AndKeepsTheRows)
{
    store("M0001", "张三", "女", "2", QDate(1980, 3, 4), QDate(2025, 6, 7), QStringLiteral("老会员"));
    store("M0002", "李四");
    addPoints("M0001", "12.5");
    // Only the cancelled M0001 is listed; the option is set back to normal before the click, to
    // see the card put it back.
    f->OptHyzx->setChecked(true);
    click(f->CmdFind);
    f->OptHyzc->setChecked(true);
    boxes.clear();
    // A saved query "001" exists before the click; afterwards only "000" is left.
    open().createQueryDef("001", "select * from kh00");

    clickRow(1);

    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Text(f->CboHybm), "M0001");
    EXPECT_EQ(Text(f->TxtKhmc), "张三");
    EXPECT_EQ(Text(f->TxtHyjc), "LS");
    EXPECT_EQ(Text(f->CboKhxb), "女");
    EXPECT_EQ(f->TxtHysr1->Value(), QDate(1980, 3, 4));
    // Both bounds of each date range take the member's own date, so the card's ranges cover only
    // that member.
    EXPECT_EQ(f->TxtHysr2->Value(), QDate(1980, 3, 4));
    EXPECT_EQ(f->TxtRhsj1->Value(), QDate(2025, 6, 7));
    EXPECT_EQ(f->TxtRhsj2->Value(), QDate(2025, 6, 7));
    EXPECT_EQ(Text(f->TxtBcsm), "老会员");
    EXPECT_EQ(Text(f->TxtTele), "01012345678");
    EXPECT_TRUE(f->OptHyzx->isChecked());
    // The label shows the member's points from kh02.
    EXPECT_EQ(f->LabHyds->text(), "12.5");
    EXPECT_EQ(f->MSFGrid->rows(), 2);
    EXPECT_EQ(savedQueries(), QStringList{"000"});
    EXPECT_EQ(focusedControl(f), f->CboHybm);
}

TEST_F(MemberSearch, TheGridRouteRefusesAMemberWithoutPointsAndAnOddSexSelectsNothing)
{
    // A sex outside the list and no points row: the grid click finds nothing and leaves the card
    // empty.
    store("M0001", "张三", "?");
    click(f->CmdFind);
    boxes.clear();
    clickRow(1);
    EXPECT_EQ(boxes.last().prompt, NoneFound);
    EXPECT_EQ(Text(f->TxtKhmc), "");

    addPoints("M0001", "3");
    f->CboKhxb->SetListIndex(0);
    clickRow(1);
    EXPECT_EQ(Text(f->TxtKhmc), "张三");
    // Once points exist the card fills, and an odd sex clears the list selection set just before.
    EXPECT_EQ(f->CboKhxb->ListIndex(), -1);
}

TEST_F(MemberSearch, TheCodeRouteNeitherPurgesNorStoresAndKeepsTheCardForAnUnknownCode)
{
    store("M0001", "张三", "女");
    open().createQueryDef("005", "select * from kh00");
    // The blanks around the code are trimmed before the lookup.
    retype(f->CboHybm, " M0001 ");
    pressEnter(f->CboHybm);
    EXPECT_EQ(Text(f->TxtKhmc), "张三");
    // This route shows the short name as stored, not upper-cased as the grid route shows it.
    EXPECT_EQ(Text(f->TxtHyjc), "ls");  // as stored on this route
    EXPECT_EQ(Text(f->CboHybm), "M0001");
    EXPECT_EQ(f->LabHyds->text(), "");  // no points row: the label keeps what it held
    EXPECT_EQ(focusedControl(f), f->TxtKhmc);
    // The "005" query stays and no "000" is made, so this route neither purges nor stores.
    EXPECT_EQ(savedQueries(), QStringList{"005"});

    // An unknown code leaves the card as it was; a partial code keeps the focus in the code box,
    // and no box is shown on either.
    retype(f->CboHybm, "M9999");
    pressEnter(f->CboHybm);
    EXPECT_EQ(Text(f->TxtKhmc), "张三");
    retype(f->CboHybm, "M00");
    SetFocus(f->CboHybm);
    pressEnter(f->CboHybm);
    EXPECT_EQ(focusedControl(f), f->CboHybm);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MemberSearch, ExitAndAnyUnloadRestoreTheMenusAndHelpUsesItsKey)
{
    click(f->CmdHelp);
    // Help sets its key and disables the window, which the test enables again by hand so the exit
    // button can be clicked.
    EXPECT_EQ(Moduqarnix::HelpKey, "HYQK2");
    EXPECT_FALSE(f->isEnabled());
    f->setEnabled(true);
    click(f->CmdExit);
    settle();
    EXPECT_EQ(Form::instance<FrmFdhy>(), nullptr);
    // Exit closes the window, and the Zlfd menu it disabled is enabled again.
    EXPECT_TRUE(menu("Zlfd")->isEnabled());

    f = openFromMenu<FrmFdhy>("ZlfdHy");
    EXPECT_FALSE(menu("Zlfd")->isEnabled());
    // Unload without the exit button restores the menu as well.
    f->Unload();
    settle();
    EXPECT_TRUE(menu("Zlfd")->isEnabled());
}

TEST_F(MemberSearch, WhileASearchRunsTheWindowsControlsAreHeldAndClicksChangeNothing)
{
    store("M0001", "张三");
    bool held = false;
    // While the count box shows, the controls must all be disabled, and a click on the cancelled
    // option must not take.
    boxes.onShow([&](const MsgBoxCall&) {
        held = !f->CmdFind->isEnabled() && !f->CmdPint->isEnabled() && !f->OptHyzx->isEnabled()
               && !f->MSFGrid->isEnabled() && !f->CboKhxb->isEnabled();
        QTest::mouseClick(f->OptHyzx, Qt::LeftButton);
    });
    click(f->CmdFind);
    EXPECT_TRUE(held);
    // The click made during the message changed nothing, and the controls are enabled again after
    // it.
    EXPECT_TRUE(f->OptHyzc->isChecked());
    EXPECT_TRUE(f->CmdFind->isEnabled());
    EXPECT_TRUE(f->OptHyzx->isEnabled());
}

TEST_F(MemberSearch, AltQTakesTheFocusToTheClearAndThePrintButtonInTurnAndKeepsTheRows)
{
    store("M0001", "张三");
    store("M0002", "李四");
    click(f->CmdFind);
    ASSERT_EQ(f->MSFGrid->rows(), 3);
    // The main window must be active for the Alt key to reach the window's buttons.
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow()));
    retype(f->TxtKhmc, "张");
    boxes.clear();
    // Each Alt+Q moves the focus between the clear and the print button, without running either.
    for (QPushButton* next : {f->CmdQcls, f->CmdPint, f->CmdQcls}) {
        pressAlt(Qt::Key_Q);
        EXPECT_EQ(focusedControl(f), next);
    }
    EXPECT_EQ(f->MSFGrid->rows(), 3);
    EXPECT_EQ(f->TxtKhmc->text(), "张");
    EXPECT_TRUE(boxes.empty());
    // Moving the focus to the print button wrote no report.
    EXPECT_FALSE(QFile::exists(report()));
    // Enter presses the button the key went to.
    pressEnter(f->CmdQcls);
    EXPECT_EQ(f->TxtKhmc->text(), "");
}

TEST_F(MemberSearch, AHeaderOnlyGridExportsNothing)
{
    PointerRecorder pointer;
    click(f->CmdPint);
    EXPECT_TRUE(boxes.empty());
    // An empty grid exports nothing, shows nothing and leaves the pointer alone.
    EXPECT_TRUE(pointer.changes().empty());
    EXPECT_FALSE(QFile::exists(report()));
}

TEST_F(MemberSearch, TheExportWritesTheSheetAsTheLayoutSaysAndSaysSoOnlyWhenComplete)
{
    store("007", "张三");
    store("M0002", "李四");
    click(f->CmdFind);
    boxes.clear();
    PointerRecorder pointer;
    bool completeAtMessage = false;
    bool buttonDisabledAtMessage = false;
    // At the moment the message shows, the workbook must already be complete and the print button
    // still disabled.
    boxes.onShow([&](const MsgBoxCall&) {
        completeAtMessage = WorkbookPackage(report()).ok();
        buttonDisabledAtMessage = !f->CmdPint->isEnabled();
    });
    click(f->CmdPint);

    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("生成打印统计表已经存放在“C:\\kvdata\\统计信息中”，请查收"));
    EXPECT_TRUE(completeAtMessage);
    EXPECT_TRUE(buttonDisabledAtMessage);
    EXPECT_TRUE(f->CmdPint->isEnabled());
    // The pointer turns to the hourglass once for the export and back to the arrow.
    EXPECT_EQ(pointer.changes(), (std::vector<Pointer>{Pointer::Hourglass, Pointer::Arrow}));

    WorkbookPackage book(report());
    ASSERT_TRUE(book.ok());
    // Row 1 holds the merged, centred title, row 2 stays empty, and row 3 holds the bold headers.
    EXPECT_EQ(book.merges(), QStringList{"A1:F1"});
    EXPECT_EQ(book.text("A1"), "会员情况查询结果明细表");
    EXPECT_EQ(book.format("A1").fontSize, 14);
    EXPECT_EQ(book.format("A1").horizontal, "center");
    EXPECT_FALSE(book.hasCell("A2"));
    const QStringList headers = {"编码", "姓名", "性别", "地址", "联系电话", "电子信箱"};
    for (int c = 0; c < 6; ++c) {
        const QString ref = QChar('A' + c) + QStringLiteral("3");
        EXPECT_EQ(book.text(ref), headers[c]);
        EXPECT_TRUE(book.format(ref).bold);
    }
    // The grid's order (李四 before 张三); leading zeros kept: every cell a string.
    EXPECT_EQ(book.text("A4"), "M0002");
    // Type "s" keeps "007" a string, so its leading zeros survive.
    EXPECT_EQ(book.type("A5"), QStringLiteral("s"));
    EXPECT_EQ(book.text("A5"), "007");
    EXPECT_EQ(book.text("B4"), "李四");
    // The last data cell F5 has a thin border all round.
    EXPECT_TRUE(book.format("F5").thinAllRound());
    EXPECT_EQ(book.defaultRowHeight(), 20);
    const double widths[] = {10, 10, 8.43, 21, 18, 18};
    for (int c = 0; c < 6; ++c)
        EXPECT_NEAR(book.columnWidth(c + 1).value_or(0), widths[c], 0.72) << c;
    // The selection covers the headers and both data rows.
    EXPECT_EQ(book.selection(), "A3:F5");
    EXPECT_EQ(book.lastRow(), 5);

    // A second export leaves one file, the second's.
    boxes.clear();
    click(f->CmdPint);
    QStringList files = QDir(ReportFolder()).entryList(QDir::Files);
    // A second export replaces the first file, leaving one file of the same name.
    EXPECT_EQ(files, QStringList{"会员情况查询明细表.xls"});
}

TEST_F(MemberSearch, AnExportLeavesTheGridsLastCellCopiedCurrent)
{
    store("M0001", "张三");
    store("M0002", "李四");
    click(f->CmdFind);
    boxes.clear();
    ASSERT_EQ(f->MSFGrid->rows(), 3);
    EXPECT_EQ(std::make_pair(f->MSFGrid->row(), f->MSFGrid->col()), std::make_pair(0, 0));
    click(f->CmdPint);
    ASSERT_EQ(boxes.count(), 1);
    // After the export the grid's current cell is the last one copied: data row 2, column 5 of the
    // six columns.
    EXPECT_EQ(std::make_pair(f->MSFGrid->row(), f->MSFGrid->col()), std::make_pair(2, 5));
}

TEST_F(MemberSearch, AFailureAtEachStepKeepsTheEarlierReportAndGivesTheButtonBack)
{
    store("M0001", "张三");
    click(f->CmdFind);
    boxes.clear();
    click(f->CmdPint);
    // Bytes of the first successful export, which every failed export below must leave untouched.
    const QByteArray earlier = [&] {
        QFile file(report());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    ASSERT_FALSE(earlier.isEmpty());
    for (WorkbookStep step : {WorkbookStep::Start, WorkbookStep::Layout, WorkbookStep::Cell, WorkbookStep::Save}) {
        // Only the step under test fails; each workbook step is tried in turn.
        SetWorkbookFaultHandler([step](WorkbookStep at) { return at == step; });
        boxes.clear();
        PointerRecorder pointer;
        click(f->CmdPint);
        ASSERT_EQ(boxes.count(), 1) << int(step);
        EXPECT_EQ(boxes.last().prompt, QStringLiteral("系统链接EXECL发生错误，请关闭系统，重新进入"));
        EXPECT_TRUE(f->CmdPint->isEnabled());
        EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
        QFile file(report());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), earlier) << int(step);
        // A failed export leaves no temporary or partial file beside the earlier report.
        EXPECT_EQ(QDir(ReportFolder()).entryList(QDir::Files), QStringList{"会员情况查询明细表.xls"}) << int(step);
    }
}

TEST_F(MemberSearch, MoreRowsThanASixteenBitCounterExport)
{
    dao::Database db = open();
    // All the inserts run in one transaction and the database is closed before the window
    // searches.
    dao::Transaction together(db);
    // 32800 members is more than 32767, the largest signed 16-bit value.
    for (int i = 0; i < 32800; ++i)
        db.execute("insert into kh00 values (?, ?, 'A', '男', ?, ' ', ' ', ' ', ' ', ' ', ?, ' ', ' ', '1')",
                   {QStringLiteral("M%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("会员%1").arg(i),
                    QDate(1980, 1, 1), QDate(2025, 1, 1)});
    together.commit();
    db.close();
    click(f->CmdFind);
    // 32800 data rows plus the header give 32801.
    ASSERT_EQ(f->MSFGrid->rows(), 32801);
    boxes.clear();
    click(f->CmdPint);
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("生成打印统计表已经存放在“C:\\kvdata\\统计信息中”，请查收"));
    WorkbookPackage book(report());
    ASSERT_TRUE(book.ok());
    // The title row, the empty row and the header row come first, so the last row is 3 + 32800 =
    // 32803.
    EXPECT_EQ(book.lastRow(), 32803);
}

