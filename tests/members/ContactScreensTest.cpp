/*
 * Takes screenshots of the contact-log window and the reminder-list window. Before that it seeds
 * two members with five contacts, spread from thirty days back to six days ahead of today, so both
 * pictures show past entries and coming reminders.
 */
#include "forms/Form.h"
#include "members/FrmHylx.h"
#include "members/FrmTxlx.h"
#include "support/ContactFixture.h"
#include "support/Screens.h"
#include "support/Ui.h"
#include "widgets/ComboBox.h"
#include "widgets/FlexGrid.h"
#include "widgets/MemoBox.h"

#include <QDir>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

using namespace ms;
using namespace ms::test;

namespace {

// Pictures of the windows with some history in them.
class ContactScreensTest : public ContactFixture
{
protected:
    void SetUp() override
    {
        addMember("M0001", "张三");
        addMember("M0002", "李四");
        const QDate d = today();
        addContact("M0001", d.addDays(-30), "介绍新到的春季商品", "已来店选购");
        addContact("M0001", d, "电话回访，询问会员卡使用情况");
        addContact("M0001", d.addDays(3), "生日前寄送贺卡");
        addContact("M0002", d.addDays(1), "预售商品到货通知");
        addContact("M0002", d.addDays(6), "O'Brien 送货上门", "已约好时间");
    }

};

TEST_F(ContactScreensTest, ContactLogWithHistoryAndReminderList)
{
    logInAs(1);
    ASSERT_TRUE(trigger(menu("ZldlLx")));
    auto* log = Form::instance<FrmHylx>();
    ASSERT_NE(log, nullptr);
    retype(log->CboHybm, "M0001");
    pressEnter(log->CboHybm);
    // The grid for the first member must hold four rows. That member has three contacts, and the
    // count is fixed before the picture is taken.
    ASSERT_EQ(log->MSFGrid->rows(), 4);
    SaveScreenshot(log->frameWidget(), "contact-log");
    click(log->CmdExit);
    settle();

    // The reminder menu item is enabled directly before it is triggered, so the list opens
    // whatever state the log window left that item in.
    menu("ZlTxHy")->setEnabled(true);
    ASSERT_TRUE(trigger(menu("ZlTxHy")));
    auto* list = Form::instance<FrmTxlx>();
    ASSERT_NE(list, nullptr);
    SaveScreenshot(list->frameWidget(), "reminder-list");
}

}  // namespace
