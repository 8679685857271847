/*
 * System tests for the shop-details window, which holds one row of the uselz table in six text
 * boxes. Each test logs in at level 1, opens the window from its menu and drives it with typing,
 * Enter, Save, Clear and Exit. The helpers below read and write the boxes in one fixed order,
 * which matches the columns rows() reads back. Checks cover the message boxes the recorder caught,
 * the focus and selection, the enabled state of the top menus and the table contents. The last
 * tests remove the database file to make loading, saving and clearing fail.
 */
#include "forms/Form.h"
#include "store/DbAccess.h"
#include "support/DbFixture.h"
#include "support/ShellDbEnv.h"
#include "support/Ui.h"
#include "system/FrmYhzl.h"
#include "widgets/Focus.h"
#include "widgets/MousePointer.h"
#include "widgets/TextBox.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using namespace ms;
using namespace ms::test;

namespace {

// The five top menus topState reports, in this order; the window disables all of them while open,
// and Exit enables them again.
const char* const kTop[] = {"Zldl", "Zlfd", "Xtwh", "Xtsm", "XExit"};

// A value per box that passes every check, the short ones at exactly their minimum.
const char* const kValid[6] = {"新华", "110101123456789", "东城大街", "6512345", "工行", "622202"};

// Fixture on ShellDbEnv, whose logInAs, menu, trigger, open and the boxes recorder of message
// boxes every test relies on.
class ShopDetailsTest : public ShellDbEnv
{
protected:
    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions
    // returning void; callers assert the result is non-null themselves.
    FrmYhzl* openShop()
    {
        EXPECT_TRUE(trigger(menu("XtwhYh")));
        FrmYhzl* w = Form::instance<FrmYhzl>();
        EXPECT_NE(w, nullptr);
        return w;
    }

    // Name, tax registration, address, phone, bank and account, in the order of kValid, of the
    // uselz columns rows() reads and of the checks Save makes, so index i means the same box
    // everywhere.
    static std::vector<TextBox*> boxesOf(FrmYhzl* w)
    {
        return {w->TxtYhmc, w->TxtSwdj, w->TxtJydz, w->TxtTele, w->TxtKhyh, w->TxtYhzh};
    }

    static QStringList texts(FrmYhzl* w)
    {
        QStringList t;
        for (TextBox* b : boxesOf(w))
            t << b->text();
        return t;
    }

    // Sets the text directly, bypassing the typing filters (blank swallowing, length limits), so a
    // value such as a trailing blank reaches the box unchanged; values must hold at least six
    // entries.
    static void fill(FrmYhzl* w, const QStringList& values)
    {
        const auto b = boxesOf(w);
        for (int i = 0; i < 6; ++i)
            b[i]->setText(values[i]);
    }

    static QStringList valid()
    {
        QStringList v;
        for (const char* s : kValid)
            v << QString::fromUtf8(s);
        return v;
    }

    // Every row of uselz, each column as text ("<null>" for Null).
    std::vector<QStringList> rows()
    {
        std::vector<QStringList> result;
        // A fresh connection on every call, so the result shows only what the window has actually
        // written.
        dao::Database db = open();
        dao::Recordset rs = db.openTable("uselz");
        for (; !rs.eof(); rs.moveNext()) {
            QStringList row;
            for (int i = 0; i < 6; ++i)
                row << (rs.value(i).isNull() ? QStringLiteral("<null>") : rs.value(i).toText());
            result.push_back(row);
        }
        return result;
    }

    std::vector<bool> topState()
    {
        std::vector<bool> s;
        for (const char* name : kTop)
            s.push_back(menu(QString::fromLatin1(name))->isEnabled());
        return s;
    }

    // Compares against the focus widget of the top-level window, so it holds even when the
    // application is not active; a null widget counts as unfocused.
    static bool focused(QWidget* w) { return w && w->window()->focusWidget() == w; }
};

}  // namespace

TEST_F(ShopDetailsTest, TheWindowFollowsItsDesign)
{
    logInAs(1);
    FrmYhzl* w = openShop();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->caption(), "");
    EXPECT_EQ(w->Frame1->title(), "用户资料登录");
    EXPECT_EQ(w->CmdSave->text(), "保存");
    EXPECT_EQ(w->CmdQcls->text(), "清屏");
    EXPECT_EQ(w->CmdExit->text(), "退出");
    // The window has no help button.
    EXPECT_EQ(w->findChild<QPushButton*>("CmdHelp"), nullptr);
    struct Design { TextBox* box; const char* label; int typedMax; const char* tip; };
    const Design design[] = {
        {w->TxtYhmc, "用户名称", 30, "至少输入二位汉字"},
        {w->TxtSwdj, "税务登记", 20, "至少输入15位字符"},
        {w->TxtJydz, "经营地址", 30, "至少输入四位汉字"},
        {w->TxtTele, "联系电话", 30, "至少输入七位字符"},
        {w->TxtKhyh, "开户银行", 30, "至少输入二位汉字"},
        {w->TxtYhzh, "银行帐号", 50, "至少输入六位字符"},
    };
    QStringList labels;
    for (QLabel* l : w->Frame1->findChildren<QLabel*>())
        labels << l->text();
    for (const Design& d : design) {
        // The typed limit is above the minimum in the tip, e.g. tax registration may take 20
        // characters but needs 15.
        EXPECT_EQ(d.box->typedMaxLength(), d.typedMax) << d.label;
        EXPECT_EQ(d.box->toolTip(), QString::fromUtf8(d.tip));
        EXPECT_TRUE(labels.contains(QString::fromUtf8(d.label))) << d.label;
        EXPECT_TRUE(d.box->text().isEmpty());
    }
    // Without a close button, Exit is the only way out, which is what re-enables the menus.
    EXPECT_FALSE(w->subWindow()->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(topState(), std::vector<bool>(5, false));
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
}

TEST_F(ShopDetailsTest, SavedReloadedByClearAndKeptAcrossAReopen)
{
    logInAs(1);
    FrmYhzl* w = openShop();
    ASSERT_NE(w, nullptr);
    const QStringList first = {"新华商店", "110101123456789", "北京市东城区", "65123456", "工商银行",
                               "6222020200001234"};
    const auto b = boxesOf(w);
    for (int i = 0; i < 6; ++i) {
        // Typed one box at a time with the focus set, as a user would, so the typing filters
        // apply.
        SetFocus(b[i]);
        typeText(b[i], first[i]);
    }
    EXPECT_EQ(texts(w), first);
    click(w->CmdSave);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "用户资料保存成功");
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_EQ(boxes.last().title, "");
    // Exactly one row after the first save.
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0], first);
    EXPECT_EQ(texts(w), first);  // reloaded from the file

    // A second save changes the row; it never adds one.
    w->TxtYhmc->setText("新华商店二部");
    click(w->CmdSave);
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0][0], "新华商店二部");

    // Clear brings back the stored values, not empty boxes.
    w->TxtYhmc->setText("临时");
    w->TxtTele->clear();
    // Clear reloads the stored row, so the edited name and the emptied phone both return to what
    // was saved.
    click(w->CmdQcls);
    EXPECT_EQ(w->TxtYhmc->text(), "新华商店二部");
    EXPECT_EQ(w->TxtTele->text(), "65123456");
    EXPECT_TRUE(focused(w->TxtYhmc));
    EXPECT_EQ(SelLength(w->TxtYhmc), w->TxtYhmc->text().size());

    click(w->CmdExit);
    // Lets the window's deferred closing run before checking that it is gone.
    settle();
    EXPECT_EQ(Form::instance<FrmYhzl>(), nullptr);
    EXPECT_EQ(topState(), std::vector<bool>(5, true));

    // A new window loads the row saved by the first one.
    FrmYhzl* again = openShop();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(texts(again)[0], "新华商店二部");
    EXPECT_EQ(texts(again)[5], "6222020200001234");
}

TEST_F(ShopDetailsTest, SaveChecksTheBoxesInOrderAndWritesNothingOnAFailure)
{
    logInAs(1);
    FrmYhzl* w = openShop();
    ASSERT_NE(w, nullptr);
    struct Case { int box; const char* text; const char* message; int selected; };
    // Each case makes one box one character short of its minimum; the whole text is then selected,
    // e.g. 14 characters for tax registration, and an empty phone selects nothing.
    const Case cases[] = {
        {0, "新", "用户名称至少输入二位汉字", 1},
        {1, "11010112345678", "税务登记号码至少输入15位字符", 14},
        {2, "东城区", "经营地址至少输入四位汉字", 3},
        {3, "651234", "用户电话号码至少输入7位字符", 6},
        {4, "工", "用户开户银行至少输入二位汉字", 1},
        {5, "62220", "用户银行帐号至少输入6位字符", 5},
        {3, "", "用户电话号码至少输入7位字符", 0},
    };
    for (const Case& c : cases) {
        // Every other box holds a valid value, so only the chosen box can fail.
        QStringList values = valid();
        values[c.box] = QString::fromUtf8(c.text);
        fill(w, values);
        // Cleared so the count covers only this save.
        boxes.clear();
        click(w->CmdSave);
        ASSERT_EQ(boxes.count(), 1) << c.message;
        EXPECT_EQ(boxes.last().prompt, QString::fromUtf8(c.message));
        EXPECT_EQ(boxes.last().style, 64);
        EXPECT_EQ(boxes.last().title, "");
        QWidget* box = boxesOf(w)[c.box];
        EXPECT_TRUE(focused(box)) << c.message;
        EXPECT_EQ(SelStart(box), 0);
        EXPECT_EQ(SelLength(box), c.selected) << c.message;
        EXPECT_TRUE(rows().empty());
    }

    // The first short box is the one reported; lengths count blanks as typed.
    QStringList values = valid();
    values[4] = "工";
    // fill keeps the blank, so this box reaches 15 and passes, leaving the bank box as the first
    // failure.
    values[1] = "11010112345678 ";  // 15 with the blank
    fill(w, values);
    boxes.clear();
    click(w->CmdSave);
    EXPECT_EQ(boxes.last().prompt, "用户开户银行至少输入二位汉字");
    EXPECT_TRUE(rows().empty());

    // At exactly their minimum every box passes.
    fill(w, valid());
    boxes.clear();
    click(w->CmdSave);
    EXPECT_EQ(boxes.last().prompt, "用户资料保存成功");
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0], valid());
}

TEST_F(ShopDetailsTest, EnterChecksEachBoxAndMovesOn)
{
    logInAs(1);
    FrmYhzl* w = openShop();
    ASSERT_NE(w, nullptr);
    const auto b = boxesOf(w);
    const char* const messages[6] = {"会员单位输入不完整", "会员单位税务登记号码输入不完整",
                                     "会员单位地址输入不完整", "会员单位电话号码输入不完整",
                                     "会员单位开户银行输入不完整", "会员单位银行帐号输入不完整"};
    // Each value in kValid is exactly this long, so left(minimum - 1) drops just its last
    // character.
    const int minimum[6] = {2, 15, 4, 7, 2, 6};
    fill(w, valid());
    for (int i = 0; i < 6; ++i) {
        // Too short: its message, the first characters up to the minimum selected, the focus kept.
        const QString good = b[i]->text();
        // Set directly so the box keeps the short text without typing.
        b[i]->setText(good.left(minimum[i] - 1));
        SetFocus(b[i]);
        boxes.clear();
        pressEnter(b[i]);
        ASSERT_EQ(boxes.count(), 1) << i;
        // Enter reports its own messages, not the ones Save uses.
        EXPECT_EQ(boxes.last().prompt, QString::fromUtf8(messages[i]));
        EXPECT_EQ(boxes.last().style, 64);
        EXPECT_EQ(boxes.last().title, "");
        EXPECT_TRUE(focused(b[i])) << i;
        EXPECT_EQ(SelLength(b[i]), minimum[i] - 1);

        // Long enough: the next box, its whole text selected; after the last box the Save button.
        b[i]->setText(good);
        boxes.clear();
        pressEnter(b[i]);
        EXPECT_TRUE(boxes.empty()) << i;
        if (i < 5) {
            EXPECT_TRUE(focused(b[i + 1])) << i;
            EXPECT_EQ(SelLength(b[i + 1]), b[i + 1]->text().size());
        } else {
            EXPECT_TRUE(focused(w->CmdSave));
        }
    }
    // Enter never presses Save by itself, and nothing was written.
    EXPECT_TRUE(rows().empty());
}

TEST_F(ShopDetailsTest, TheBlankIsSwallowedAndTypingStopsAtTheLimits)
{
    logInAs(1);
    FrmYhzl* w = openShop();
    ASSERT_NE(w, nullptr);
    for (TextBox* box : boxesOf(w)) {
        SetFocus(box);
        // The blank is dropped as it is typed, so "a b" becomes "ab" in every box.
        typeText(box, "a b");
        EXPECT_EQ(box->text(), "ab") << box->objectName().toStdString();
    }
    // Typing stops at the limit: 25 characters typed leave 20.
    retype(w->TxtSwdj, QString(25, u'1'));
    EXPECT_EQ(w->TxtSwdj->text().size(), 20);
    retype(w->TxtYhzh, QString(60, u'2'));
    EXPECT_EQ(w->TxtYhzh->text().size(), 50);
    retype(w->TxtJydz, QString(40, u'3'));
    EXPECT_EQ(w->TxtJydz->text().size(), 30);
}

TEST_F(ShopDetailsTest, AFirstRowWithoutANameIsEditedNeverASecondRowAdded)
{
    {
        // The scope closes this connection before the window reads the table.
        dao::Database db = open();
        db.execute("insert into uselz (kv001, kv002) values (?, ?)", {"110101123456789", "旧地址"},
                   dao::ExecOption::FailOnError);
    }
    logInAs(1);
    FrmYhzl* w = openShop();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(texts(w), QStringList(6, QString()));  // a row without a name shows nothing
    fill(w, valid());
    click(w->CmdSave);
    EXPECT_EQ(boxes.last().prompt, "用户资料保存成功");
    // The existing row was overwritten in place, so one row remains.
    const auto r = rows();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0], valid());
    EXPECT_EQ(texts(w), valid());
}

TEST_F(ShopDetailsTest, AFileThatCannotBeReadAtLoadingGivesTheArrowBackAfterTheBox)
{
    logInAs(1);
    // Without the file the window's loading fails.
    ASSERT_TRUE(QFile::remove(DbFilePath()));
    Pointer atBox = Pointer::Arrow;
    // Records the pointer at the moment the error box appears: the hourglass while loading, the
    // arrow once the box is gone.
    boxes.onShow([&](const MsgBoxCall&) { atBox = CurrentPointer(); });
    FrmYhzl* w = openShop();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith("错误号码："));
    EXPECT_EQ(atBox, Pointer::Hourglass);
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    // The window still opens after the failed load.
    EXPECT_EQ(Form::instance<FrmYhzl>(), w);
}

TEST_F(ShopDetailsTest, ADatabaseFailureShowsTheCommonBoxAndKeepsTheInputs)
{
    logInAs(1);
    FrmYhzl* w = openShop();
    ASSERT_NE(w, nullptr);
    fill(w, valid());
    // Removed after opening, so the failure happens on Save.
    ASSERT_TRUE(QFile::remove(DbFilePath()));
    // The expected number and description come from making OpenDb fail the same way.
    const int number = ErrorNumber([] { OpenDb(); });
    const QString description = ErrorText([] { OpenDb(); });
    click(w->CmdSave);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("错误号码：%1\r\n\r\n错误内容：%2").arg(number).arg(description));
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_EQ(boxes.last().title, "");
    // A failed save leaves the inputs as they were.
    EXPECT_EQ(texts(w), valid());
    EXPECT_EQ(Form::instance<FrmYhzl>(), w);

    // Clear fails the same way and the window stays usable.
    boxes.clear();
    click(w->CmdQcls);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith("错误号码："));
    // Exit still closes the window and enables the menus again after the failures.
    click(w->CmdExit);
    settle();
    EXPECT_EQ(Form::instance<FrmYhzl>(), nullptr);
    EXPECT_EQ(topState(), std::vector<bool>(5, true));
}
