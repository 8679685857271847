#include "members/FrmHylx.h"
#include "members/FrmTxlx.h"
#include "platform/ComboBox.h"
#include "platform/FlexGrid.h"
#include "shell/Form.h"
#include "support/ContactFixture.h"
#include "support/Ui.h"

#include <QDir>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

using namespace ms;
using namespace ms::test;

namespace {

// Pictures of the windows to look at, written only when MEMBERSTORE_SCREENS_DIR names a folder.
class ContactScreensTest : public ContactFixture
{
protected:
    void SetUp() override
    {
        dir_ = qEnvironmentVariable("MEMBERSTORE_SCREENS_DIR");
        if (dir_.isEmpty())
            GTEST_SKIP() << "MEMBERSTORE_SCREENS_DIR not set";
        QDir().mkpath(dir_);
        addMember("M0001", "张三");
        addMember("M0002", "李四");
        const QDate d = today();
        addContact("M0001", d.addDays(-30), "介绍新到的春季商品", "已来店选购");
        addContact("M0001", d, "电话回访，询问会员卡使用情况");
        addContact("M0001", d.addDays(3), "生日前寄送贺卡");
        addContact("M0002", d.addDays(1), "预售商品到货通知");
        addContact("M0002", d.addDays(6), "O'Brien 送货上门", "已约好时间");
    }

    void save(QWidget* w, const char* name)
    {
        QTest::qWait(50);
        settle();
        const QPixmap shot = w->grab();
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(dir_ + "/" + name));
    }

    QString dir_;
};

TEST_F(ContactScreensTest, ContactLogWithHistoryAndReminderList)
{
    logInAs(1);
    ASSERT_TRUE(trigger(menu("ZldlLx")));
    auto* log = Form::instance<FrmHylx>();
    ASSERT_NE(log, nullptr);
    retype(log->CboHybm, "M0001");
    pressEnter(log->CboHybm);
    ASSERT_EQ(log->MSFGrid->rows(), 4);
    save(log->frameWidget(), "contact-log.png");
    click(log->CmdExit);
    settle();

    menu("ZlTxHy")->setEnabled(true);
    ASSERT_TRUE(trigger(menu("ZlTxHy")));
    auto* list = Form::instance<FrmTxlx>();
    ASSERT_NE(list, nullptr);
    save(list->frameWidget(), "reminder-list.png");
}

}  // namespace
