#include "forms/Form.h"
#include "maintenance/BackupWindowEnv.h"
#include "store/dao/Database.h"
#include "widgets/Focus.h"

#include <QAbstractButton>

using namespace ms;
using namespace ms::test;

namespace {

// A query window keeps its search as the saved query "000", the texts of its boxes whole however
// long they are: the shop's backup of that day comes back.
class LongCriteriaBackupTest : public BackupWindowEnv
{
protected:
    LongCriteriaBackupTest() : BackupWindowEnv(0) {}
};

// Pasted text of n characters, as a member's remarks hold it, lines and all.
QString pasted(qsizetype n)
{
    const QString line = QStringLiteral("老会员，每月来店两次，喜欢绿茶 Green tea 1 kg；");
    QString text;
    text.reserve(n);
    while (text.size() < n)
        text += line + u'\n';
    text.truncate(n - 1);
    return text + u'。';
}

}  // namespace

// 530 000 characters pasted into a box that takes any length, a search, the window closed and the
// file backed up by the backup window: the backup comes back on this PC and as another PC's (under
// its key, which the restore makes over to this PC's), the search's values with it.
TEST_F(LongCriteriaBackupTest, TheLongestCriteriaTheBoxesTakeComeBackWithTheBackup)
{
    const QString text = pasted(530000);
    struct Window
    {
        const char* item;
        const char* name;
        const char* box;
    };
    const Window windows[] = {
        {"ZlfdHy", "FrmFdhy", "TxtBcsm"},  // 会员基本资料查询, 补充说明
        {"ZlfdFx", "FrmFdfx", "TxtSpmc"},  // 非销售出库情况查询, 商品名称
    };
    for (const Window& window : windows) {
        SCOPED_TRACE(window.name);
        ASSERT_TRUE(trigger(menu(QString::fromLatin1(window.item))));
        settle();
        Form* f = Form::loadedForm(QString::fromLatin1(window.name));
        ASSERT_NE(f, nullptr);
        QWidget* box = child<QWidget>(f, QString::fromLatin1(window.box));
        SetText(box, text);
        click(child<QAbstractButton>(f, QStringLiteral("CmdFind")));
        settle();
        // The search found nothing and kept the text whole (a memo's line breaks as CR LF).
        const QString held = Text(box);
        EXPECT_GE(held.size(), text.size());
        click(child<QAbstractButton>(f, QStringLiteral("CmdExit")));
        settle();
        ASSERT_EQ(Form::loadedForm(QString::fromLatin1(window.name)), nullptr);
        const dao::Params stored = open().queryDef(QStringLiteral("000")).parameters;
        ASSERT_EQ(std::count(stored.begin(), stored.end(), dao::Value(u'*' + held + u'*')), 1);

        Frmcopy* w = openWindow();
        const QString backup = inD(QStringLiteral("shop.mdb"));
        copyWith(w, backup);
        ASSERT_TRUE(boxes.empty());
        selectRestore(w);
        for (const QString& chosen : {backup, asAnotherPCsBackup(backup, QStringLiteral("shop of the old pc.mdb"))}) {
            SCOPED_TRACE(chosen.toStdString());
            copyWith(w, chosen);
            EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
            EXPECT_EQ(open().queryDef(QStringLiteral("000")).parameters, stored);
        }
        click(w->CmdExit);
        settle();
    }
}
