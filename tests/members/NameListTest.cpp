// The name list of the member and staff windows after their writes: each write puts its one name
// where a fresh read of the list's statement puts it, and reads no other name.

#include "members/FrmHyzl.h"
#include "members/FrmXszl.h"
#include "members/PersonWindowEnv.h"
#include "support/TableTexts.h"
#include "support/Ui.h"
#include "widgets/ComboBox.h"
#include "widgets/DatePicker.h"
#include "widgets/Focus.h"
#include "widgets/ListBox.h"
#include "widgets/TextBox.h"

#include <QPushButton>
#include <QScrollBar>

#include <functional>
#include <utility>
#include <vector>

using namespace ms;
using namespace ms::test;

namespace {

const QString MemberList = QStringLiteral("select khmc from kh00 where trim(khzt)='1' order by khmc");
const QString StaffList = QStringLiteral("select xsmc from xs00 where trim(khzt)='1' order by xsmc");

class NameList : public PersonWindowEnv
{
protected:
    // A member who passes the input check, as Cancel and Restore want it.
    void storeMember(const QString& code, const QString& name, const QString& status)
    {
        insertRow(QStringLiteral("kh00"),
                  {code, name, "HY", "女", QDate(1980, 3, 4), "110101198003040022", "某某公司", "上海市浦东新区",
                   "01012345678", "hy@example.com", QDate(2019, 6, 7), "200120", " ", status});
    }
    void storeStaff(const QString& code, const QString& name, const QString& status)
    {
        insertRow(QStringLiteral("xs00"), {code, name, "YG", "男", QDate(1985, 7, 8), "110101198507080022",
                                           "上海市浦东新区", "02112345678", "yg@example.com", QDate(2018, 9, 10),
                                           " ", status});
    }
    QStringList fresh(const QString& statement) { return RowTexts(open().openRecordset(statement)); }

    // The writes as the user makes them: the code typed and looked up with Enter, then the
    // button, its question answered 是.
    void save(const QString& code, const QString& name)
    {
        retype(w->CboHybm, code);
        retype(w->TxtKhmc, name);
        retype(w->TxtHyjc, "xm");
        w->CboKhxb->SetListIndex(1);
        w->TxtRhsj->SetValue(QDate(2026, 12, 1));
        retype(w->TxtTele, "01087654321");
        retype(w->TxtSfhm, "110101199005060011");
        SetText(w->TxtMail, QString());
        retype(w->TxtKhdz, "北京市东城区");
        SetText(w->TxtBcsm, QString());
        if (auto* member = qobject_cast<FrmHyzl*>(w)) {
            retype(member->TxtYzbm, "100010");
            SetText(member->TxtWork, QString());
        }
        clickYes(w->CmdSave);
    }
    void lookUp(const QString& code)
    {
        retype(w->CboHybm, code);
        pressEnter(w->CboHybm);
    }
    void change(const QString& code, const QString& name)
    {
        lookUp(code);
        retype(w->TxtKhmc, name);
        clickYes(w->CmdEdit);
    }
    // Cancels an active person, restores a cancelled one: the button's caption follows the look-up.
    void cancelOrRestore(const QString& code)
    {
        lookUp(code);
        clickYes(w->CmdDele);
    }

    // A row chosen and the list scrolled away from its top, as a user leaves it.
    void leaveListMoved()
    {
        w->LisHymc->SetListIndex(w->LisHymc->ListCount() - 1);
        w->LisHymc->scrollToBottom();
    }
    void expectListAsARefreshLeavesIt(const char* what)
    {
        EXPECT_EQ(w->LisHymc->ListIndex(), -1) << what;
        EXPECT_EQ(w->LisHymc->verticalScrollBar()->value(), 0) << what;
    }
};

struct Step
{
    const char* what;
    std::function<void()> write;
    bool readsAgain = false;  // the list read whole again: the held names cannot tell the place
};

}  // namespace

// Names the collator orders by pinyin and without regard to case; names equal but for case
// stand together in the order they were written; equal names several times. After each write
// the list is what a fresh read of its statement gives, left as a refresh leaves it, and only a
// name that comes among names equal to it but for case has the list read again: another
// program's change to a name (Bob, BOB) shows only then.
TEST_F(NameList, EachMemberWriteListsItsNameWhereAFreshReadDoes)
{
    const char* const members[][3] = {
        {"M0001", "张三", "1"}, {"M0002", "李四", "1"},  {"M0003", "王五", "1"}, {"M0004", "王五", "1"},
        {"M0005", "Tom", "1"},  {"M0006", "TOM", "2"},   {"M0007", "tom", "1"},  {"M0008", "阿强", "1"},
        {"M0009", "amy", "1"},  {"M0010", "Bob", "1"},   {"M0011", "张三", "2"}, {"M0012", "长江", "1"},
        {"M0013", "重庆", "2"}, {"M0014", "Ann", "1"},   {"M0015", "ann", "1"},  {"M0016", "陈晨", "1"},
    };
    for (const auto& m : members)
        storeMember(QString::fromUtf8(m[0]), QString::fromUtf8(m[1]), QString::fromUtf8(m[2]));
    openFromMenu<FrmHyzl>("ZldlKh");
    ASSERT_EQ(listNames(), fresh(MemberList));

    const Step steps[] = {
        {"a new member of a name two others have", [&] { save("M0100", "王五"); }},
        {"a new member of a name others have but for case", [&] { save("M0101", "TOM"); }},
        {"a new member among the Latin names", [&] { save("M0102", "Alice"); }},
        {"a new member of a name of its own", [&] { save("M0103", "诸葛"); }},
        {"a member restored among names equal but for case", [&] { cancelOrRestore("M0006"); }, true},
        {"a name changed to one another has but for case", [&] { change("M0002", "Amy"); }, true},
        {"a name changed to one of its own", [&] { change("M0003", "欧阳"); }},
        {"a name changed only in case", [&] { change("M0005", "tOM"); }, true},
        {"a name changed to one others have", [&] { change("M0016", "张三"); }},
        {"a change that keeps the name", [&] { change("M0001", "张三"); }},
        {"a cancelled member's name changed", [&] { change("M0013", "重阳"); }},
        {"a member of an equal name cancelled", [&] { cancelOrRestore("M0004"); }},
        {"a member of a name others have but for case cancelled", [&] { cancelOrRestore("M0007"); }},
        {"a member restored among equal names", [&] { cancelOrRestore("M0011"); }},
        {"the one member of a name cancelled", [&] { cancelOrRestore("M0008"); }},
        {"a restored member cancelled again", [&] { cancelOrRestore("M0011"); }},
    };
    QString shown = QStringLiteral("Bob");
    for (const Step& step : steps) {
        const QString other = shown == QStringLiteral("Bob") ? QStringLiteral("BOB") : QStringLiteral("Bob");
        open().execute(QStringLiteral("update kh00 set khmc = ? where khbm = 'M0010'"), {other});
        leaveListMoved();
        boxes.clear();
        step.write();
        ASSERT_EQ(boxes.count(), 1) << step.what << ": " << boxes.last().prompt.toStdString();
        if (step.readsAgain)
            shown = other;
        QStringList expected = fresh(MemberList);
        expected.replace(expected.indexOf(other), shown);
        EXPECT_EQ(listNames(), expected) << step.what;
        expectListAsARefreshLeavesIt(step.what);
    }

    // A name put in place is clicked as any other: every member of that name is offered, the
    // cancelled one too.
    boxes.clear();
    clickName("张三", 1);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "请用鼠标点击会员编码框中内容，选择会员编码，按回车键即可查询");
    EXPECT_EQ(w->CboHybm->ListCount(), 3);
}

// Names equal but for the case of a letter stand in the order their rows were written, which the
// list cannot see; names of another width, accent or kana are other names, placed by their text.
// Each case stores its members in order (M0001, M0002, ...), reads the list with 清屏, makes one
// write and compares the list with a fresh read.
TEST_F(NameList, AWriteAmongNamesEqualButForCaseOrWidthListsWhereAFreshReadDoes)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<QString, const char*>> members;  // name, status
        std::function<void()> write;
    };
    const Case cases[] = {
        {"ee EE ee: the third cancelled", {{"ee", "1"}, {"EE", "1"}, {"ee", "1"}}, [&] { cancelOrRestore("M0003"); }},
        {"ee EE ee: the first cancelled", {{"ee", "1"}, {"EE", "1"}, {"ee", "1"}}, [&] { cancelOrRestore("M0001"); }},
        {"ee EE ee: the third changed to another name",
         {{"ee", "1"}, {"EE", "1"}, {"ee", "1"}},
         [&] { change("M0003", "王五"); }},
        {"ee EE ee: the third changed only in case",
         {{"ee", "1"}, {"EE", "1"}, {"ee", "1"}},
         [&] { change("M0003", "EE"); }},
        {"ee EE ee: the third changed only in width",
         {{"ee", "1"}, {"EE", "1"}, {"ee", "1"}},
         [&] { change("M0003", "ｅｅ"); }},
        {"ee EE ee: the cancelled second restored",
         {{"ee", "1"}, {"EE", "2"}, {"ee", "1"}},
         [&] { cancelOrRestore("M0002"); }},
        {"ee EE ee EE: the cancelled third restored",
         {{"ee", "1"}, {"EE", "1"}, {"ee", "2"}, {"EE", "1"}},
         [&] { cancelOrRestore("M0003"); }},
        {"ee ee EE ee: the second cancelled",
         {{"ee", "1"}, {"ee", "1"}, {"EE", "1"}, {"ee", "1"}},
         [&] { cancelOrRestore("M0002"); }},
        {"Tom TOM tom Tom: the fourth cancelled",
         {{"Tom", "1"}, {"TOM", "1"}, {"tom", "1"}, {"Tom", "1"}},
         [&] { cancelOrRestore("M0004"); }},
        {"Tom TOM tom Tom: the fourth changed to tom",
         {{"Tom", "1"}, {"TOM", "1"}, {"tom", "1"}, {"Tom", "1"}},
         [&] { change("M0004", "tom"); }},
        {"full-width and half-width: ee cancelled",
         {{"ｅｅ", "1"}, {"ee", "1"}, {"ＥＥ", "1"}, {"EE", "1"}, {"ee", "1"}},
         [&] { cancelOrRestore("M0005"); }},
        {"full-width ｅｅ ＥＥ ｅｅ: the third cancelled",
         {{"ｅｅ", "1"}, {"ＥＥ", "1"}, {"ｅｅ", "1"}},
         [&] { cancelOrRestore("M0003"); }},
        {"王a 王A 王ａ 王a: the fourth cancelled",
         {{"王a", "1"}, {"王A", "1"}, {"王ａ", "1"}, {"王a", "1"}},
         [&] { cancelOrRestore("M0004"); }},
        {"王a 王A 王a: the third changed to 王ａ",
         {{"王a", "1"}, {"王A", "1"}, {"王a", "1"}},
         [&] { change("M0003", "王ａ"); }},
    };
    openFromMenu<FrmHyzl>("ZldlKh");
    for (const Case& c : cases) {
        open().execute(QStringLiteral("delete from kh00"));
        int number = 0;
        for (const auto& [name, status] : c.members)
            storeMember(QStringLiteral("M%1").arg(++number, 4, 10, QLatin1Char('0')), name,
                        QString::fromLatin1(status));
        click(w->CmdQcls);
        boxes.clear();
        c.write();
        ASSERT_EQ(boxes.count(), 1) << c.what << ": " << boxes.last().prompt.toStdString();
        EXPECT_EQ(listNames().join(u'|'), fresh(MemberList).join(u'|')) << c.what;
    }
}

// A write reads no name but its own: what another program changed in the file meanwhile shows
// from the next 清屏 on, which reads the list again. Rows added meanwhile (an import beside the
// window) come with the write.
TEST_F(NameList, AWriteReadsNoOtherNameAndClearReadsTheListAgain)
{
    storeMember("M0001", "张三", "1");
    storeMember("M0002", "李四", "1");
    openFromMenu<FrmHyzl>("ZldlKh");
    open().execute(QStringLiteral("update kh00 set khmc = ? where khbm = ?"), {QStringLiteral("钱七"), QStringLiteral("M0002")});

    save("M0100", "孙八");
    EXPECT_EQ(listNames(), QStringList({"李四", "孙八", "张三"}));
    change("M0001", "赵九");
    EXPECT_EQ(listNames(), QStringList({"李四", "孙八", "赵九"}));
    cancelOrRestore("M0100");
    EXPECT_EQ(listNames(), QStringList({"李四", "赵九"}));

    click(w->CmdQcls);
    EXPECT_EQ(listNames(), QStringList({"钱七", "赵九"}));

    storeMember("M0200", "周十", "1");
    save("M0101", "吴一");
    EXPECT_EQ(listNames(), fresh(MemberList));
    EXPECT_EQ(listNames(), QStringList({"钱七", "吴一", "赵九", "周十"}));
}

// A write the file refuses leaves the list as it was, its chosen row and its place too.
TEST_F(NameList, AWriteTheFileRefusesLeavesTheListAsItWas)
{
    storeMember("M0001", "张三", "1");
    storeMember("M0002", "李四", "1");
    openFromMenu<FrmHyzl>("ZldlKh");
    auto* f = static_cast<FrmHyzl*>(w);
    const Step refused[] = {
        {"a code longer than its column", [&] { save("M012345678901234567890", "王五"); }},
        {"a postcode longer than its column",
         [&] {
             lookUp("M0001");
             retype(f->TxtKhmc, "赵六");
             retype(f->TxtYzbm, "20012020012020");
             clickYes(w->CmdEdit);
         }},
    };
    for (const Step& step : refused) {
        w->LisHymc->SetListIndex(1);
        boxes.clear();
        step.write();
        ASSERT_EQ(boxes.count(), 2) << step.what;
        EXPECT_TRUE(boxes.last().prompt.startsWith("错误号码：3163")) << boxes.last().prompt.toStdString();
        EXPECT_EQ(listNames(), QStringList({"李四", "张三"})) << step.what;
        EXPECT_EQ(w->LisHymc->ListIndex(), 1) << step.what;
    }
}

// The staff window's list is the same list over the staff, and reads no other name either.
TEST_F(NameList, TheStaffListTakesItsWritesInPlaceToo)
{
    storeStaff("S0001", "张三", "1");
    storeStaff("S0002", "王五", "1");
    storeStaff("S0003", "王五", "2");
    storeStaff("S0004", "Lee", "1");
    openFromMenu<FrmXszl>("ZldlYw");
    // Another program's change: 张四 sorts where 张三 did.
    open().execute(QStringLiteral("update xs00 set xsmc = ? where xsbm = ?"), {QStringLiteral("张四"), QStringLiteral("S0001")});

    const Step steps[] = {
        {"a new staff member of a name another has", [&] { save("S0100", "王五"); }},
        {"a name changed only in case", [&] { change("S0004", "LEE"); }},
        {"a staff member restored among equal names", [&] { cancelOrRestore("S0003"); }},
        {"a staff member cancelled", [&] { cancelOrRestore("S0002"); }},
    };
    for (const Step& step : steps) {
        boxes.clear();
        step.write();
        ASSERT_EQ(boxes.count(), 1) << step.what;
        QStringList asRead = fresh(StaffList);
        asRead.replace(asRead.indexOf("张四"), "张三");
        EXPECT_EQ(listNames(), asRead) << step.what;
    }
    click(w->CmdQcls);
    EXPECT_EQ(listNames(), fresh(StaffList));
}

// A status that reads "1" once its blanks are trimmed (a hand edit; the windows write "1" and
// "2") is active for the list as for the look-up's caption: the person is listed, its cancel
// takes the name out as a fresh read does, and a status that reads "2" so is restored into it.
TEST_F(NameList, APersonWhoseStatusReadsOneWithBlanksAroundItIsListedUntilCancelled)
{
    storeMember("M0001", "甲一", " 1");
    storeMember("M0002", "乙二", "1 ");
    storeMember("M0003", "丙三", "2 ");
    storeMember("M0004", "丁四", "9");
    storeStaff("S0001", "甲一", " 1");
    storeStaff("S0002", "乙二", "1 ");
    storeStaff("S0003", "丙三", "2 ");
    storeStaff("S0004", "丁四", "9");
    struct Window
    {
        const char* item;
        const char* prefix;
        const QString& list;
    };
    for (const Window& win : {Window{"ZldlKh", "M", MemberList}, Window{"ZldlYw", "S", StaffList}}) {
        SCOPED_TRACE(win.item);
        if (*win.prefix == 'M')
            openFromMenu<FrmHyzl>(win.item);
        else
            openFromMenu<FrmXszl>(win.item);
        const auto code = [&](const char* number) {
            return QString::fromLatin1(win.prefix) + QString::fromLatin1(number);
        };
        EXPECT_EQ(listNames(), QStringList({"甲一", "乙二"}));
        struct Step
        {
            const char* number;
            const char* caption;  // the third button's after the look-up
            QStringList listed;  // after the button
        };
        const Step steps[] = {
            {"0001", "注销(&D)", {"乙二"}},
            {"0003", "恢复(&D)", {"丙三", "乙二"}},
            {"0002", "注销(&D)", {"丙三"}},
            {"0004", "恢复(&D)", {"丙三", "丁四"}},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.number);
            lookUp(code(step.number));
            EXPECT_EQ(w->CmdDele->text(), QString::fromUtf8(step.caption));
            boxes.clear();
            clickYes(w->CmdDele);
            ASSERT_EQ(boxes.count(), 1) << boxes.last().prompt.toStdString();
            EXPECT_EQ(listNames(), step.listed);
            EXPECT_EQ(listNames(), fresh(win.list));
        }
        click(w->CmdExit);
        settle();
    }
}
