/*
 * GoogleTest cases that drive the FrmHylx member contact window through its widgets and check what
 * it writes, shows and asks. Each test opens the window from the menu or from the FrmHwxs sale
 * window, looks a member up by typing a code and pressing Enter, fills the date and text boxes,
 * and clicks one of the command buttons. Then it checks the recorded message boxes, the stored
 * contact rows, the focus, the grid and the mouse pointer. The `boxes` recorder is shared across
 * steps and is cleared before each step whose box count is asserted. Moduqarnix::FormMode and
 * Moduqarnix::HelpKey are global state that link the log to the sale and help windows.
 */
#include "app/MdiFkvhy.h"
#include "forms/DataControl.h"
#include "forms/Form.h"
#include "forms/LoginState.h"
#include "members/FrmHylx.h"
#include "sales/FrmHwxs.h"
#include "store/DbAccess.h"
#include "support/ContactFixture.h"
#include "support/Ui.h"
#include "system/FrmHelp.h"
#include "widgets/ComboBox.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "widgets/MemoBox.h"
#include "widgets/MousePointer.h"
#include "widgets/TextBox.h"

#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace ms;
using namespace ms::test;

namespace {

// Top-level menu entries whose enabled states topState samples, in this order; tests compare the
// whole vector, and while the log is open all five are expected disabled.
const char* const kTop[] = {"Zldl", "Zlfd", "Xtwh", "Xtsm", "XExit"};

class ContactLogTest : public ContactFixture
{
protected:
    // Seeds three members in table order, which is the order the code combo lists them, so List(2)
    // is "M0003".
    ContactLogTest()
    {
        addMember("M0001", "张三");
        addMember("M0002", "李四");
        addMember("M0003", "王五", "2");  // cancelled
    }

    // Logs in at the given level, triggers the "ZldlLx" menu entry and returns the FrmHylx
    // instance, or nullptr with a recorded failure if it did not open.
    FrmHylx* openFromMenu(short level = 1)
    {
        logInAs(level);
        EXPECT_TRUE(trigger(menu("ZldlLx")));
        FrmHylx* f = Form::instance<FrmHylx>();
        EXPECT_NE(f, nullptr);
        return f;
    }

    // After the look-up, boxes is emptied, so any box counted later belongs to the step under test
    // and not to the look-up.
    FrmHylx* openWithMember(const QString& code)
    {
        FrmHylx* f = openFromMenu();
        lookUp(f, code);
        boxes.clear();
        return f;
    }

    // The look-up needs Enter; a code that is only typed is not taken as looked up, as
    // TheInputCheckWantsALookedUpMemberAndAContent shows.
    void lookUp(FrmHylx* f, const QString& code)
    {
        retype(f->CboHybm, code);
        pressEnter(f->CboHybm);
    }

    // Content, result and dates of a contact to be written.
    void fill(FrmHylx* f, const QDate& date, const QString& content, const QString& result = QString())
    {
        f->TxtLxsj->SetValue(date);
        SetText(f->TxtLxnr, content);
        // An omitted result is written as an empty string, so every fill overwrites all three
        // boxes and nothing is left over from a previous case.
        SetText(f->TxtLxjg, result);
    }

    // Returns one flag per kTop entry, in kTop order, for element-wise comparison against a saved
    // state or against five falses.
    std::vector<bool> topState()
    {
        std::vector<bool> s;
        for (const char* name : kTop)
            s.push_back(menu(QString::fromLatin1(name))->isEnabled());
        return s;
    }

    // Starts at row 1 to skip the header row 0; a grid with rows() == 3 yields two inner vectors,
    // each holding cols() texts.
    static std::vector<std::vector<QString>> gridRows(const FlexGrid* grid)
    {
        std::vector<std::vector<QString>> rows;
        for (int r = 1; r < grid->rows(); ++r) {
            std::vector<QString> row;
            for (int c = 0; c < grid->cols(); ++c)
                row.push_back(grid->textMatrix(r, c));
            rows.push_back(row);
        }
        return rows;
    }

    // A left click on the grid row (1 = the first data row; 0 = the header).
    static void clickGridRow(FlexGrid* grid, int row)
    {
        // Grid row r is view row r - 1, because the header is the view's horizontal header; for
        // row 2 the click lands 10 px into column 0 at the vertical middle of view row 1.
        grid->refresh();
        QTableView* view = grid->view();
        if (row == 0) {
            QWidget* header = view->horizontalHeader()->viewport();
            QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(10, header->height() / 2));
        } else {
            const QPoint centre(view->columnViewportPosition(0) + 10,
                                view->rowViewportPosition(row - 1) + view->rowHeight(row - 1) / 2);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
        }
    }

    // Maps focus on the combo's line edit to the combo itself, so tests can compare directly
    // against f->CboHybm.
    static QWidget* focusOf(FrmHylx* f)
    {
        QWidget* w = f->focusWidget();
        // An editable combo's edit part stands for the combo.
        if (w && w->parentWidget() == f->CboHybm)
            return f->CboHybm;
        return w;
    }

    // Today shifted by offset days; day(-1) is yesterday and day(2) is two days ahead.
    QDate day(int offset) const { return today().addDays(offset); }
};

TEST_F(ContactLogTest, SaveStoresOneContactPerMemberAndDate)
{
    FrmHylx* f = openWithMember("M0001");
    EXPECT_EQ(f->caption(), "会员业务联系编辑");
    // A recorded date different from today shows that the stored row's last field comes from
    // TxtDlsj.
    f->TxtDlsj->SetValue(day(-1));
    fill(f, day(2), "电话回访");
    click(f->CmdSave);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "确认保存吗？");
    EXPECT_EQ(boxes.last().style, 68);
    EXPECT_EQ(boxes.last().title, "");
    // Row fields in order: code, empty, contact date, content, status "1" because there is no
    // result, result stored as a single blank, and recorded date.
    EXPECT_EQ(contacts(), (std::vector<ContactRow>{{"M0001", "", day(2), "电话回访", "1", " ", day(-1)}}));
    // The whole window is reset.
    EXPECT_EQ(Text(f->CboHybm), "");
    EXPECT_EQ(Text(f->TxtHymc), "");
    EXPECT_EQ(f->TxtLxsj->Value(), today());
    EXPECT_EQ(f->TxtDlsj->Value(), today());
    EXPECT_EQ(f->MSFGrid->rows(), 1);
    EXPECT_EQ(focusOf(f), f->CboHybm);
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);

    // A second contact of that member on that day is refused.
    lookUp(f, "M0001");
    fill(f, day(2), "再次回访", "已联系");
    boxes.clear();
    click(f->CmdSave);
    // Two boxes: the confirmation question comes first and the duplicate refusal second, so the
    // duplicate check runs only after a Yes.
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.last().prompt, "系统中已经登录此会员联系资料，不能保存");
    EXPECT_EQ(boxes.last().style, 0);
    EXPECT_EQ(boxes.last().title, "");
    EXPECT_EQ(focusOf(f), f->CmdEdit);
    EXPECT_EQ(Text(f->TxtLxnr), "再次回访");  // the inputs keep their contents
    EXPECT_EQ(contacts().size(), 1u);
    EXPECT_EQ(contacts()[0].content, "电话回访");
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);

    // The same member on another day, and another member on that day, are new contacts.
    fill(f, day(3), "再次回访");
    click(f->CmdSave);
    lookUp(f, "M0002");
    fill(f, day(2), "上门");
    click(f->CmdSave);
    EXPECT_EQ(contacts().size(), 3u);
}

// The window reads only the codes of the member table; a contact written keeps them as they were
// read (another program's change shows from the next 清屏 on), and members an import adds
// meanwhile come with it.
TEST_F(ContactLogTest, AContactWrittenKeepsTheMemberCodesAsRead)
{
    FrmHylx* f = openWithMember("M0001");
    // The data control reads a single field, the member code, as the test name states.
    EXPECT_EQ(f->Data1->fieldCount(), 1);
    auto codes = [f] { return comboTexts(f->CboHybm); };
    // Renames a member code in kh00 behind the window's back, between the look-up and the save.
    open().execute(QStringLiteral("update kh00 set khbm = 'M0009' where khbm = 'M0003'"));
    fill(f, day(2), "电话回访");
    click(f->CmdSave);
    ASSERT_EQ(boxes.count(), 1);
    // The first save still lists the old code M0003; after the second save the list shows the
    // renamed code and the newly added M0004, in table order.
    EXPECT_EQ(codes(), QStringList({"M0001", "M0002", "M0003"}));

    addMember("M0004", "赵六");
    lookUp(f, "M0002");
    fill(f, day(2), "上门");
    click(f->CmdSave);
    EXPECT_EQ(codes(), QStringList({"M0001", "M0002", "M0009", "M0004"}));
    EXPECT_EQ(contacts().size(), 2u);
}

TEST_F(ContactLogTest, TheStateIsContactedExactlyWhenAResultIsStored)
{
    struct Case { const char* result; const char* stored; const char* status; };
    // Each case gives the typed result, the stored result and the status; a blank or
    // whitespace-only result is stored as " " with status "1", and any other result is trimmed, so
    // "  满意  " is stored as "满意" with status "2".
    const Case cases[] = {
        {"", " ", "1"},
        {"   ", " ", "1"},  // blanks only count as empty
        {"已回电", "已回电", "2"},
        {"  满意  ", "满意", "2"},
    };
    FrmHylx* f = openFromMenu();
    // Each case saves on its own date, day(offset), so every save adds a row; after case n
    // (counting from 0) there are n + 1 rows.
    int offset = 0;
    for (const Case& c : cases) {
        lookUp(f, "M0001");
        fill(f, day(offset), "回访", QString::fromUtf8(c.result));
        click(f->CmdSave);
        const auto rows = contacts();
        ASSERT_EQ(rows.size(), size_t(offset + 1)) << c.result;
        EXPECT_EQ(rows.back().result, QString::fromUtf8(c.stored)) << c.result;
        EXPECT_EQ(rows.back().status, c.status) << c.result;
        ++offset;
    }

    // Edit applies the same rule: a result added makes it "2", a result taken away "1".
    struct EditCase { const char* result; const char* stored; const char* status; };
    // Both edits target the day(0) contact saved first, which is read back as contacts()[0].
    const EditCase edits[] = {{"已上门", "已上门", "2"}, {"", " ", "1"}};
    for (const EditCase& e : edits) {
        lookUp(f, "M0001");
        fill(f, day(0), "回访", QString::fromUtf8(e.result));
        click(f->CmdEdit);
        const ContactRow row = contacts()[0];
        EXPECT_EQ(row.result, QString::fromUtf8(e.stored)) << e.result;
        EXPECT_EQ(row.status, e.status) << e.result;
    }
}

TEST_F(ContactLogTest, TheHistoryListsTheMembersContactsByDate)
{
    // Added out of date order, plus one contact of another member; the grid must show only M0001's
    // three contacts, sorted by date ascending.
    addContact("M0001", day(5), "第三次");
    addContact("M0001", day(-20), "第一次", "已联系");
    addContact("M0002", day(1), "别人的");
    addContact("M0001", day(0), "第二次");
    FrmHylx* f = openWithMember("M0001");
    EXPECT_EQ(Text(f->TxtHymc), "张三");
    // After a successful look-up, focus moves on to the recorded-date box.
    EXPECT_EQ(focusOf(f), f->TxtDlsj);

    const FlexGrid* g = f->MSFGrid;
    EXPECT_EQ(g->cols(), 3);
    EXPECT_EQ(g->formatString(), "<联系时间|<联系内容|<联系结果");
    EXPECT_EQ(g->colWidth(0), 1600);
    EXPECT_EQ(g->colWidth(1), 4600);
    EXPECT_EQ(g->colWidth(2), 1600);
    EXPECT_EQ(g->textMatrix(0, 1), "联系内容");
    for (int r = 0; r < g->rows(); ++r)
        EXPECT_EQ(g->rowHeight(r), 380) << "row " << r;
    auto d = [](const QDate& date) { return date.toString("yyyy-MM-dd"); };
    // Contacts without a result show "未联系" in the third column, while a stored result is shown as
    // it is.
    EXPECT_EQ(gridRows(g), (std::vector<std::vector<QString>>{
                               {d(day(-20)), "第一次", "已联系"},
                               {d(day(0)), "第二次", "未联系"},
                               {d(day(5)), "第三次", "未联系"},
                           }));

    // A member without contacts: the header alone, and a click on it does nothing.
    lookUp(f, "M0003");
    EXPECT_EQ(Text(f->TxtHymc), "王五");  // a cancelled member is found
    EXPECT_EQ(f->MSFGrid->rows(), 1);
    boxes.clear();
    // With only the header, a click on row 1 hits no data row; neither click raises a box or loads
    // anything.
    clickGridRow(f->MSFGrid, 1);
    clickGridRow(f->MSFGrid, 0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Text(f->CboHybm), "M0003");
    EXPECT_EQ(Text(f->TxtLxnr), "");
}

TEST_F(ContactLogTest, AGridClickLoadsTheContactBack)
{
    // addContact takes code, contact date, content, result and recorded date, in the same order
    // the ContactRow fields show.
    addContact("M0001", day(-3), "第一次", "已联系", day(-4));
    addContact("M0001", day(2), "第二次", " ", day(-1));
    FrmHylx* f = openWithMember("m0001");  // codes are found whatever their case

    clickGridRow(f->MSFGrid, 0);  // the header: nothing
    EXPECT_EQ(Text(f->TxtLxnr), "");

    struct Case { int row; QDate date; const char* content; const char* result; QDate recorded; };
    const Case cases[] = {
        {2, day(2), "第二次", "", day(-1)},
        {1, day(-3), "第一次", "已联系", day(-4)},
    };
    for (const Case& c : cases) {
        clickGridRow(f->MSFGrid, c.row);
        EXPECT_EQ(Text(f->CboHybm), "M0001") << c.row;
        EXPECT_EQ(Text(f->TxtHymc), "张三") << c.row;
        EXPECT_EQ(f->TxtLxsj->Value(), c.date) << c.row;
        EXPECT_EQ(Text(f->TxtLxnr), QString::fromUtf8(c.content)) << c.row;
        EXPECT_EQ(Text(f->TxtLxjg), QString::fromUtf8(c.result)) << c.row;
        EXPECT_EQ(f->TxtDlsj->Value(), c.recorded) << c.row;
        EXPECT_EQ(f->MSFGrid->row(), c.row);
        EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    }
    EXPECT_TRUE(boxes.empty());

    // What a click loaded can be changed and stored again under its own key.
    SetText(f->TxtLxnr, "第一次（改）");
    click(f->CmdEdit);
    EXPECT_EQ(contacts()[0], (ContactRow{"M0001", "", day(-3), "第一次（改）", "2", "已联系", day(-4)}));
}

TEST_F(ContactLogTest, EditAndDeleteFindTheContactByCodeAndDate)
{
    addContact("M0001", day(1), "原内容", " ", day(-2));

    struct Case
    {
        const char* what;
        // A pointer to member lets one table drive Save, Edit and Delete on the same form through
        // f->*c.button.
        QPushButton* FrmHylx::*button;
        int date;
        const char* content;
        std::vector<const char*> messages;  // after the question
        const char* question;
        std::vector<ContactRow> after;
        bool focusOnSave;
    };
    // The row exactly as added above, with status "1" for its blank result.
    const ContactRow original{"M0001", "", day(1), "原内容", "1", " ", day(-2)};
    // Case order matters: the refusals leave the original row, the edit turns it into 新内容 with the
    // recorded date set to today by the line above, and the final delete removes it.
    const Case cases[] = {
        {"edit on another date", &FrmHylx::CmdEdit, 2, "新内容", {"系统中没有登录此会员联系资料，不能修改"},
         "确认修改吗？", {original}, true},
        {"delete on another date", &FrmHylx::CmdDele, 2, "原内容", {"系统中没有登录此会员联系资料，不能删除"},
         "确认删除吗？", {original}, true},
        {"delete without content", &FrmHylx::CmdDele, 1, "", {"请输入与会员联系内容"}, "确认删除吗？", {original}, false},
        {"edit", &FrmHylx::CmdEdit, 1, "新内容", {}, "确认修改吗？",
         {{"M0001", "", day(1), "新内容", "1", " ", today()}}, false},
        {"delete", &FrmHylx::CmdDele, 1, "新内容", {}, "确认删除吗？", {}, false},
    };
    FrmHylx* f = openFromMenu();
    for (const Case& c : cases) {
        lookUp(f, "M0001");
        f->TxtDlsj->SetValue(today());
        fill(f, day(c.date), QString::fromUtf8(c.content));
        boxes.clear();
        click(f->*c.button);
        // One question plus the listed messages; for "edit on another date" that is 1 + 1 = 2
        // boxes, and even the missing-content message comes after the question.
        ASSERT_EQ(boxes.count(), int(1 + c.messages.size())) << c.what;
        EXPECT_EQ(boxes.calls()[0].prompt, c.question) << c.what;
        EXPECT_EQ(boxes.calls()[0].style, 68) << c.what;
        for (size_t i = 0; i < c.messages.size(); ++i)
            EXPECT_EQ(boxes.calls()[i + 1].prompt, c.messages[i]) << c.what;
        EXPECT_EQ(contacts(), c.after) << c.what;
        if (c.focusOnSave) {
            EXPECT_EQ(boxes.last().style, 0) << c.what;
            EXPECT_EQ(focusOf(f), f->CmdSave) << c.what;
            EXPECT_EQ(Text(f->TxtHymc), "张三") << c.what;  // nothing reset
        }
        // A write with no follow-up message resets the window: the code is emptied and focus
        // returns to the code combo.
        if (c.messages.empty()) {
            EXPECT_EQ(Text(f->CboHybm), "") << c.what;
            EXPECT_EQ(focusOf(f), f->CboHybm) << c.what;
        }
        EXPECT_EQ(CurrentPointer(), Pointer::Arrow) << c.what;
    }

    // No to the question: nothing at all.
    addContact("M0001", day(4), "留着");
    lookUp(f, "M0001");
    fill(f, day(4), "留着");
    for (QPushButton* b : {f->CmdSave, f->CmdEdit, f->CmdDele}) {
        boxes.clear();
        boxes.answer({mb::No});
        click(b);
        EXPECT_EQ(boxes.count(), 1);
    }
    EXPECT_EQ(contacts().size(), 1u);
}

TEST_F(ContactLogTest, TheInputCheckWantsALookedUpMemberAndAContent)
{
    FrmHylx* f = openFromMenu();
    // onCode marks the case where the member was never looked up: focus returns to the code with
    // all 5 characters of "M0002" selected; otherwise focus goes to the content box, which is left
    // trimmed to empty.
    struct Case { const char* what; bool lookUpFirst; const char* content; const char* message; bool onCode; };
    const Case cases[] = {
        {"code typed without Enter", false, "内容", "请输入正确的会员编码", true},
        {"no content", true, "", "请输入与会员联系内容", false},
        {"blanks as content", true, "   ", "请输入与会员联系内容", false},
    };
    for (const Case& c : cases) {
        click(f->CmdQcls);
        retype(f->CboHybm, "M0002");
        if (c.lookUpFirst)
            pressEnter(f->CboHybm);
        fill(f, today(), QString::fromUtf8(c.content));
        boxes.clear();
        click(f->CmdSave);
        ASSERT_EQ(boxes.count(), 2) << c.what;
        EXPECT_EQ(boxes.last().prompt, c.message) << c.what;
        EXPECT_EQ(boxes.last().style, 64) << c.what;
        EXPECT_EQ(boxes.last().title, "") << c.what;
        if (c.onCode) {
            EXPECT_EQ(focusOf(f), f->CboHybm) << c.what;
            EXPECT_EQ(SelLength(f->CboHybm), 5) << c.what;
        } else {
            EXPECT_EQ(focusOf(f), f->TxtLxnr) << c.what;
            EXPECT_EQ(Text(f->TxtLxnr), "") << c.what;  // trimmed in place
        }
        EXPECT_TRUE(contacts().empty()) << c.what;
    }
}

TEST_F(ContactLogTest, TheCodeLookUpAndItsMessages)
{
    FrmHylx* f = openFromMenu();
    struct Case { const char* typed; const char* message; int style; int selLength; };
    // Four characters get the too-short message with all 4 selected; unknown codes of 5 or 6
    // characters get the wrong-code message with the whole typed text selected.
    const Case cases[] = {
        {"M001", "会员编码至少需要输入5位字符。", 32, 4},
        {"X9999", "会员编码输入错误", 64, 5},
        {"X99999", "会员编码输入错误", 64, 6},
    };
    for (const Case& c : cases) {
        boxes.clear();
        lookUp(f, c.typed);
        ASSERT_EQ(boxes.count(), 1) << c.typed;
        EXPECT_EQ(boxes.last().prompt, c.message) << c.typed;
        EXPECT_EQ(boxes.last().style, c.style) << c.typed;
        EXPECT_EQ(boxes.last().title, "") << c.typed;
        EXPECT_EQ(focusOf(f), f->CboHybm) << c.typed;
        EXPECT_EQ(SelStart(f->CboHybm), 0) << c.typed;
        EXPECT_EQ(SelLength(f->CboHybm), c.selLength) << c.typed;
        EXPECT_EQ(Text(f->CboHybm), c.typed) << c.typed;
    }

    // The blank is swallowed; a cancelled member is found.
    boxes.clear();
    // The blank is dropped while typing, so the combo holds "M0003" before Enter.
    retype(f->CboHybm, "M0 003");
    EXPECT_EQ(Text(f->CboHybm), "M0003");
    pressEnter(f->CboHybm);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Text(f->TxtHymc), "王五");

    // The member list offers every member, cancelled ones too, in the table's order.
    EXPECT_EQ(f->CboHybm->ListCount(), 3);
    EXPECT_EQ(f->CboHybm->List(2), "M0003");

    // A click in the code box forgets the member until Enter looks it up again.
    addContact("M0003", today(), "x");
    lookUp(f, "M0003");
    EXPECT_EQ(f->MSFGrid->rows(), 2);
    QTest::mouseClick(f->CboHybm->lineEdit(), Qt::LeftButton);
    EXPECT_EQ(Text(f->TxtHymc), "");
    EXPECT_EQ(f->MSFGrid->rows(), 1);
}

TEST_F(ContactLogTest, ContentAndResultBoxesTakeEnterOnlyAfterText)
{
    FrmHylx* f = openFromMenu();
    // In both boxes, Enter on an empty box is ignored, typed blanks are dropped, and Enter after
    // text inserts "\r\n".
    for (QPlainTextEdit* box : {f->TxtLxnr, f->TxtLxjg}) {
        box->setFocus();
        pressEnter(box);
        EXPECT_EQ(Text(box), "");
        typeText(box, "a b");
        EXPECT_EQ(Text(box), "ab");  // the blank swallowed
        pressEnter(box);
        typeText(box, "c");
        EXPECT_EQ(Text(box), "ab\r\nc");
    }
    // At most 200 characters typed, a line break counting two.
    SetText(f->TxtLxnr, QString());
    f->TxtLxnr->setFocus();
    // 197 x plus "\r\n" makes 199 characters, so of "yz" only "y" fits, reaching 200, and the
    // later "w" is refused.
    typeText(f->TxtLxnr, QString(197, 'x'));
    pressEnter(f->TxtLxnr);
    typeText(f->TxtLxnr, "yz");
    EXPECT_EQ(Text(f->TxtLxnr), QString(197, 'x') + "\r\ny");
    typeText(f->TxtLxnr, "w");
    EXPECT_EQ(Text(f->TxtLxnr).size(), 200);
}

TEST_F(ContactLogTest, OpenedFromTheSaleWindowItReturnsToIt)
{
    addContact("M0002", day(1), "送货");
    logInAs(2);
    Moduqarnix::OpenWindow([] { Form::open<FrmHwxs>(); });
    auto* sale = Form::instance<FrmHwxs>();
    ASSERT_NE(sale, nullptr);

    // A code shorter than a member's is refused before anything opens.
    retype(sale->CboHybm, " M002 ");
    click(sale->CmdLxdl);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "请先选择会员编码");
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_EQ(Form::instance<FrmHylx>(), nullptr);
    EXPECT_TRUE(sale->isEnabled());

    retype(sale->CboHybm, "M0002");
    pressEnter(sale->CboHybm);
    EXPECT_EQ(Text(sale->TxtHymc), "李四");
    click(sale->CmdLxdl);
    // Opening from the sale window sets FormMode to "Hylx" and hands the looked-up member to the
    // log, which loads its name and history.
    EXPECT_EQ(Moduqarnix::FormMode, "Hylx");

    FrmHylx* f = Form::instance<FrmHylx>();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->subWindow()->isVisible());
    EXPECT_FALSE(sale->isEnabled());
    EXPECT_EQ(Text(f->CboHybm), "M0002");
    EXPECT_EQ(Text(f->TxtHymc), "李四");
    ASSERT_EQ(f->MSFGrid->rows(), 2);
    EXPECT_EQ(f->MSFGrid->textMatrix(1, 1), "送货");

    // The member handed over can be given a contact at once.
    fill(f, day(2), "电话");
    click(f->CmdSave);
    EXPECT_EQ(contacts().size(), 2u);

    // Its help enables the log again, not the sale window.
    click(f->CmdHelp);
    Form::instance<FrmHelp>()->close();
    settle();
    EXPECT_TRUE(f->isEnabled());
    EXPECT_FALSE(sale->isEnabled());

    // Exit closes the log, enables the sale window and clears FormMode, but the five top menus
    // stay disabled.
    click(f->CmdExit);
    settle();
    EXPECT_EQ(Form::instance<FrmHylx>(), nullptr);
    EXPECT_TRUE(sale->isEnabled());
    EXPECT_EQ(Moduqarnix::FormMode, "");
    EXPECT_EQ(topState(), std::vector<bool>(5, false));  // still locked for the sale window
}

TEST_F(ContactLogTest, FromTheMenuItsExitRestoresTheMenus)
{
    struct Case { short level; const char* mode; };
    // Only the exact "Hylx" means the sale window opened it.
    const Case cases[] = {{1, ""}, {2, ""}, {2, "hylx"}, {1, "Spzl"}};
    for (const Case& c : cases) {
        logInAs(c.level);
        const auto before = topState();
        FrmHylx* f = openFromMenu(c.level);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(topState(), std::vector<bool>(5, false));
        EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
        // The subwindow has no close button, so CmdExit is the way out.
        EXPECT_FALSE(f->subWindow()->windowFlags() & Qt::WindowCloseButtonHint);
        Moduqarnix::FormMode = QString::fromUtf8(c.mode);
        // The hourglass is set before exit to check that exit puts the arrow back.
        SetPointer(Pointer::Hourglass);
        click(f->CmdExit);
        settle();
        EXPECT_EQ(Form::instance<FrmHylx>(), nullptr) << c.mode;
        EXPECT_EQ(topState(), before) << c.mode;
        EXPECT_EQ(CurrentPointer(), Pointer::Arrow) << c.mode;
        EXPECT_EQ(Moduqarnix::FormMode, QString::fromUtf8(c.mode));
    }
}

TEST_F(ContactLogTest, HelpShowsTheContactTextAndEnablesTheLogAgain)
{
    FrmHylx* f = openFromMenu();
    click(f->CmdHelp);
    EXPECT_FALSE(f->isEnabled());
    // HelpKey holds "HYQK5" while help is open and is emptied when help closes.
    EXPECT_EQ(Moduqarnix::HelpKey, "HYQK5");
    auto* help = Form::instance<FrmHelp>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->TxtHelp->toPlainText().startsWith("此窗口是登录编辑商店与会员进行联系加强沟通内容。"));
    help->close();
    settle();
    EXPECT_TRUE(f->isEnabled());
    EXPECT_EQ(Moduqarnix::HelpKey, "");
}

// Departures from the design, each with the case it mends.

TEST_F(ContactLogTest, WritesRefuseACodeThatNoLongerNamesTheMemberShown)
{
    // The name box keeps the member looked up while another code is typed over it.
    addContact("M0002", today(), "李四的");
    // The only row in the table; every refused write must leave it untouched.
    const ContactRow kept{"M0002", "", today(), "李四的", "1", " ", today()};
    struct Case { const char* what; QPushButton* FrmHylx::*button; const char* typedCode; };
    const Case cases[] = {
        {"save, another member", &FrmHylx::CmdSave, "M0002"},
        {"save, no member", &FrmHylx::CmdSave, "X0009"},
        {"edit, another member", &FrmHylx::CmdEdit, "M0002"},
        {"delete, another member", &FrmHylx::CmdDele, "M0002"},
    };
    FrmHylx* f = openFromMenu();
    for (const Case& c : cases) {
        lookUp(f, "M0001");
        // The code is retyped without Enter, so the name box still shows 张三 while the combo names
        // another member or no member at all.
        retype(f->CboHybm, c.typedCode);
        fill(f, today(), "写错了");
        boxes.clear();
        click(f->*c.button);
        ASSERT_EQ(boxes.count(), 2) << c.what;
        EXPECT_EQ(boxes.last().prompt, "请输入正确的会员编码") << c.what;
        EXPECT_EQ(boxes.last().style, 64) << c.what;
        EXPECT_EQ(focusOf(f), f->CboHybm) << c.what;
        EXPECT_EQ(contacts(), std::vector<ContactRow>{kept}) << c.what;
    }

    // A member renamed since the look-up is looked up afresh too.
    lookUp(f, "M0001");
    // A parameterised update renames M0001 after the look-up; the save is then refused with the
    // wrong-code message even though the code is unchanged.
    open().execute("update kh00 set khmc = ? where khbm = ?", {QStringLiteral("张叁"), QStringLiteral("M0001")});
    fill(f, day(1), "改名以后");
    boxes.clear();
    click(f->CmdSave);
    EXPECT_EQ(boxes.last().prompt, "请输入正确的会员编码");
    EXPECT_EQ(contacts().size(), 1u);
}

TEST_F(ContactLogTest, AFailedWriteShowsTheErrorAndPutsTheArrowBack)
{
    struct Case { const char* what; QPushButton* FrmHylx::*button; size_t rowsAfter; };
    // The reset after the write fails: what was written stays.
    const Case cases[] = {
        {"save", &FrmHylx::CmdSave, 2},
        {"edit", &FrmHylx::CmdEdit, 2},
        {"delete", &FrmHylx::CmdDele, 1},
    };
    addContact("M0001", today(), "旧");
    FrmHylx* f = openFromMenu();
    for (const Case& c : cases) {
        lookUp(f, "M0001");
        // Save uses day(1) so it is not refused as a duplicate of today's 旧; edit and delete find
        // today's 旧 by code and date.
        fill(f, c.button == &FrmHylx::CmdSave ? day(1) : today(), "新");
        // The data control points at a missing file only for this click and is set back to an
        // empty name right after.
        f->Data1->setDatabaseName(driveC() + "/kvdata/missing.mdb");
        boxes.clear();
        click(f->*c.button);
        f->Data1->setDatabaseName(QString());
        // Two boxes: the question, then the error box. Row counts: the save adds its row (1 to 2),
        // the edit keeps 2, and the delete removes 旧 (2 to 1).
        ASSERT_EQ(boxes.count(), 2) << c.what;
        EXPECT_TRUE(boxes.last().prompt.startsWith("错误号码：3024\r\n\r\n错误内容：")) << c.what;
        EXPECT_EQ(boxes.last().style, 64) << c.what;
        EXPECT_EQ(boxes.last().title, "") << c.what;
        EXPECT_EQ(CurrentPointer(), Pointer::Arrow) << c.what;
        EXPECT_EQ(contacts().size(), c.rowsAfter) << c.what;
        EXPECT_TRUE(f->isEnabled());
    }
}

TEST_F(ContactLogTest, AFailedLookUpShowsTheCommonBoxAndTheWindowGoesOn)
{
    FrmHylx* f = openFromMenu();
    // With the database file removed, the look-up fails; the window stays open and enabled and
    // still exits normally.
    ASSERT_TRUE(QFile::remove(DbFilePath()));
    lookUp(f, "M0001");
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith("错误号码：3024\r\n\r\n错误内容：")) << boxes.last().prompt.toStdString();
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_EQ(boxes.last().title, "");
    EXPECT_EQ(Form::instance<FrmHylx>(), f);
    EXPECT_TRUE(f->isEnabled());
    click(f->CmdExit);
    settle();
    EXPECT_EQ(Form::instance<FrmHylx>(), nullptr);
}

}  // namespace
