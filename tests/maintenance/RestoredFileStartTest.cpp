#include "app/frmLogin.h"
#include "app/frmSplash.h"
#include "core/Values.h"
#include "forms/Form.h"
#include "maintenance/BackupWindowEnv.h"
#include "maintenance/Frmcopy.h"
#include "members/FrmTxlx.h"
#include "store/DbAccess.h"
#include "store/DbKey.h"
#include "support/ContactFixture.h"
#include "support/RawSql.h"
#include "support/SampleFiles.h"
#include "support/StartUpEnv.h"
#include "support/Ui.h"
#include "system/FrmYhzl.h"
#include "widgets/ComboBox.h"
#include "widgets/FlexGrid.h"
#include "widgets/TextBox.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>

using namespace ms;
using namespace ms::test;

namespace {

// A backup restored through the backup window of a running program, then the program started
// again over the data file, as the shop starts it: what the restore takes back, the program starts
// on, and goes on starting on once its windows have worked on it.
class RestoredFileStartTest : public StartUpEnv
{
protected:
    RestoredFileStartTest() { Frmcopy::SetWaitMilliseconds(0); }
    ~RestoredFileStartTest() override { Frmcopy::SetWaitMilliseconds(-1); }

    // The file as the program last wrote it, at the login window of a new run (the splash closed by
    // its timer); none where the start ended before it.
    frmLogin* startToTheLogin()
    {
        shutDown();
        if (!startUp())
            return nullptr;
        if (auto* splash = Form::instance<frmSplash>()) {
            shopLine_ = splash->LblYhmc->text();
            splash->Timer1_Timer();
        }
        settle();
        return Form::instance<frmLogin>();
    }
    QString shopLine() const { return shopLine_; }

    void logIn(frmLogin* login, const QString& user, const QString& password)
    {
        login->Cboyhmc->SetText(user);
        login->Txtpass->setText(password);
        click(login->cmdOK);
        settle();
    }

    // A sound backup of today's format in d:\, changed by the statements given.
    QString backup(const QString& statements)
    {
        const QString path = QDir(driveD()).filePath(QStringLiteral("backup.mdb"));
        QFile::remove(path);
        WriteFilledFile(path, DatabaseKey(), 3);
        if (!statements.isEmpty())
            ExecRawSql(path, DatabaseKey(), statements);
        return path;
    }

    // Restores the chosen file with the backup window, logged in to a data file of the program's own
    // with one administrator and nothing else: the boxes the restore showed.
    QStringList restore(const QString& chosen)
    {
        shutDown();
        QFile::remove(DbFilePath());
        makeDatabase();
        addUser(QStringLiteral("admin"), QStringLiteral("abcd1234"), 1);
        frmLogin* login = startToTheLogin();
        if (!login) {
            ADD_FAILURE() << "no login before the restore";
            return {};
        }
        logIn(login, QStringLiteral("admin"), QStringLiteral("abcd1234"));
        boxes.clear();
        EXPECT_TRUE(trigger(menu(QStringLiteral("XtwhData"))));
        settle();
        auto* w = Form::instance<Frmcopy>();
        if (!w) {
            ADD_FAILURE() << "no backup window";
            return {};
        }
        click(w->Optcove);
        fileDialogs.answer(chosen);
        click(w->CmdPath);
        click(w->Cmdcopy);
        settle();
        QStringList shown;
        for (const MsgBoxCall& box : boxes.calls())
            shown << box.prompt;
        return shown;
    }

    // The backup's own user, whose password a build before the digests stored as typed.
    void logInAsTheBackupsUser(frmLogin* login)
    {
        logIn(login, QStringLiteral("Admin"), QStringLiteral("digest-form"));
    }

private:
    QString shopLine_;
};

// The shop's details hold one row: the splash ends every start where a first row with a tax number
// has rows after it, and the details window, which fills the first row (or adds one to an empty
// table), gives it a tax number. So the restore refuses a second row, however the first reads, and
// takes back one row or none, Null name and tax number too: the start reaches the login, and goes on
// reaching it once the details window has saved the shop's details.
TEST_F(RestoredFileStartTest, TheShopsDetailsComeBackInOneRowOrNoneAndTheStartReachesTheLogin)
{
    const QString second = QStringLiteral("INSERT INTO uselz VALUES ('二店', 'T2', 'a', 'b', 'c', 'd');");
    const QString secondWithoutTaxNumber =
        QStringLiteral("INSERT INTO uselz VALUES ('二店', NULL, 'a', 'b', 'c', 'd');");
    struct Case
    {
        const char* what;
        QString edit;
        bool restored;
        QString shopLine = {};  // the splash's, once restored
    };
    const Case cases[] = {
        {"one row", {}, true, QStringLiteral("使用单位：某商店")},
        {"one row without a name", QStringLiteral("UPDATE uselz SET kv000 = NULL;"), true,
         QStringLiteral("使用单位：")},
        {"one row without a tax number", QStringLiteral("UPDATE uselz SET kv001 = NULL;"), true},
        {"one row without either", QStringLiteral("UPDATE uselz SET kv000 = NULL, kv001 = NULL;"), true},
        {"no row", QStringLiteral("DELETE FROM uselz;"), true},
        {"a second shop", second, false},
        {"a second shop without a tax number", secondWithoutTaxNumber, false},
        {"a first row without a name, and a second", QStringLiteral("UPDATE uselz SET kv000 = NULL; ") + second, false},
        {"a first row without a tax number, and a second",
         QStringLiteral("UPDATE uselz SET kv001 = NULL; ") + secondWithoutTaxNumber, false},
        {"a first row without either, and a second",
         QStringLiteral("UPDATE uselz SET kv000 = NULL, kv001 = NULL; ") + second, false},
    };
    const QString refused =
        notADataFileBox(QStringLiteral("表 uselz 中行号（rowid）为 2 的一行，是多出的一行（这个表本系统只写一行）。"));
    const QStringList details = {"新华", "110101123456789", "东城大街", "6512345", "工行", "622202"};
    for (const Case& c : cases) {
        const QString edited = backup(c.edit);
        for (const QString& chosen : {edited, asAnotherPCsBackup(edited, QStringLiteral("backup other pc.mdb"))}) {
            SCOPED_TRACE(std::string(c.what) + (chosen == edited ? "" : ", another PC's"));
            const QStringList shown = restore(chosen);
            EXPECT_EQ(shown, c.restored ? QStringList() : QStringList{refused});
            // Refused, the data file is the program's own, with no shop row.
            boxes.clear();
            frmLogin* login = startToTheLogin();
            ASSERT_NE(login, nullptr);
            EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
            EXPECT_EQ(shopLine(), c.restored ? c.shopLine : QString());
            if (!c.restored)
                continue;

            // The shop's details saved in the details window, and the program started again.
            logInAsTheBackupsUser(login);
            boxes.clear();
            ASSERT_TRUE(trigger(menu(QStringLiteral("XtwhYh"))));
            settle();
            auto* w = Form::instance<FrmYhzl>();
            ASSERT_NE(w, nullptr);
            TextBox* const boxesOfTheWindow[] = {w->TxtYhmc, w->TxtSwdj, w->TxtJydz,
                                                 w->TxtTele, w->TxtKhyh, w->TxtYhzh};
            for (int i = 0; i < 6; ++i)
                boxesOfTheWindow[i]->setText(details[i]);
            click(w->CmdSave);
            settle();
            ASSERT_EQ(boxes.count(), 1);
            EXPECT_EQ(boxes.last().prompt, QStringLiteral("用户资料保存成功"));
            boxes.clear();
            ASSERT_NE(startToTheLogin(), nullptr);
            EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
            EXPECT_EQ(shopLine(), QStringLiteral("使用单位：新华"));
        }
    }
}

// Contacts due today whose states, member names or contents no window writes come back, and the
// login after the restore counts them with no other box: the reminders keep each state as the
// windows read it, and the list shows them so.
TEST_F(RestoredFileStartTest, ContactsDueInAnyStateComeBackAndTheLoginCountsThem)
{
    using Case = ContactInAnyState;
    const std::vector<Case>& cases = ContactsInAnyState();
    const QString today = QString::fromLatin1(dao::StoredDateText(now().date(), 0));
    QString edit;
    QMap<QString, const Case*> byCode;
    for (const Case& c : cases) {
        const QString code = QStringLiteral("R%1").arg(byCode.size(), 4, 10, QChar(u'0'));
        byCode.insert(code, &c);
        edit +=
            AddMemberSql(code, c.name) + QStringLiteral(" INSERT INTO kh04 VALUES ('%1', '%2', '%3', '%4', ' ', '%2');")
                                             .arg(code, today, c.content, c.state);
    }
    const QString edited = backup(edit);
    for (const QString& chosen : {edited, asAnotherPCsBackup(edited, QStringLiteral("backup other pc.mdb"))}) {
        SCOPED_TRACE(chosen.toStdString());
        EXPECT_EQ(restore(chosen), QStringList());
        frmLogin* login = startToTheLogin();
        ASSERT_NE(login, nullptr);
        logInAsTheBackupsUser(login);
        QStringList shown;
        for (const MsgBoxCall& box : boxes.calls())
            shown << box.prompt;
        EXPECT_EQ(shown,
                  QStringList{QStringLiteral(
                                  "近五天内，您有 %1 件与客户联系的事情要做\r\n\r\n    详情请浏览资料查询-会员联系提醒")
                                  .arg(cases.size())});

        boxes.clear();
        ASSERT_TRUE(trigger(menu(QStringLiteral("ZlTxHy"))));
        settle();
        EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
        auto* list = Form::instance<FrmTxlx>();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->MSFGrid->rows(), int(cases.size()) + 1);
        for (int r = 1; r < list->MSFGrid->rows(); ++r) {
            const Case* c = byCode.value(list->MSFGrid->textMatrix(r, 0));
            ASSERT_NE(c, nullptr) << list->MSFGrid->textMatrix(r, 0).toStdString();
            SCOPED_TRACE(c->state.toStdString());
            EXPECT_EQ(list->MSFGrid->textMatrix(r, 1), Trim(c->name));
            EXPECT_EQ(list->MSFGrid->textMatrix(r, 3), Trim(c->content));
            EXPECT_EQ(list->MSFGrid->textMatrix(r, 4),
                      c->contacted ? QStringLiteral("已联系") : QStringLiteral("未联系"));
        }
    }
}

}  // namespace
