/*
 * Shows the fixed introduction text in a read-only memo box that fills the window. Form_Load
 * starts Timer1, with its interval of 18000. The first timeout stops the timer and, unless the
 * window is unloading, shows a box on how to close the window. Unloading is never cancelled, and
 * Form_Unload stops the timer and calls Moduqarnix::MenuByLevel.
 */
#include "system/FrmKvyj.h"

#include "core/Events.h"
#include "forms/LoginState.h"
#include "widgets/Controls.h"
#include "widgets/MemoBox.h"
#include "widgets/MousePointer.h"
#include "widgets/MsgBox.h"
#include "widgets/PlaceForm.h"

#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace ms {

FrmKvyj::FrmKvyj() : Form(QStringLiteral("FrmKvyj"), Frame::TopLevelWithCloseBox)
{
    setCaption(QStringLiteral("系统介绍"));

    TxtKvnr = MakeControl<MemoBox>(this, "TxtKvnr");
    TxtKvnr->setReadOnly(true);
    TxtKvnr->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TxtKvnr->setFont(SongFont(10.5));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TxtKvnr);
    setClientSizeTwips(7800, 5700);

    Timer1 = MakeTimer(this, "Timer1", 18000);
    on(Timer1, &QTimer::timeout, [this] { Timer1_Timer(); });
}

QString FrmKvyj::introductionText()
{
    return QStringLiteral(
        "Korvan会员商店管理系统\n"
        "\n"
        "本系统供实行会员制的零售商店使用，在一台电脑上完成商店日常的会员、商品和进销存管理。\n"
        "\n"
        "一、会员管理：登录会员和业务人员资料，办理会员资金的存款和退款，维护会员消费点数，"
        "记录与会员的联系内容；登录系统时提醒近期需要联系的会员。\n"
        "\n"
        "二、商品管理：登录商品资料，设定商品单价和点数，登录商品采购订单和会员预售订单。\n"
        "\n"
        "三、进销存管理：商品入库、非销售出库和会员购物收款，打印会员消费清单，结转当期出库成本。\n"
        "\n"
        "四、资料查询：会员、商品、库存、购进、销售和订单等各项查询，查询结果可以导出为电子表格。\n"
        "\n"
        "五、系统管理：数据备份和恢复，导入会员、业务人员和商品资料，清除以前年度数据，"
        "用户密码和本店资料的维护，更换系统画面。\n"
        "\n"
        "全部资料保存在一个加密的数据库文件中。系统的用户分为管理员和柜台人员两级，"
        "柜台人员不能使用系统管理中的各项功能。\n"
        "\n"
        "初次使用本系统时，请先在“系统管理”中登录用户名称、密码和本店的基本资料，"
        "然后退出系统，再用设定好的用户名称和密码重新登录。\n");
}

void FrmKvyj::Form_Load()
{
    // Started before the text is set, so the interval runs from loading.
    Timer1->start();
    DoEvents();
    PlaceForm(this, Placement(PlaceRef::Screen, PlaceSize::Inner, 5));
    DoEvents();
    SetPointer(Pointer::Arrow);
    TxtKvnr->setPlainText(introductionText());
}

void FrmKvyj::Timer1_Timer()
{
    // Stopped before the box: a box left open must not bring a second one.
    Timer1->stop();
    // A timeout that arrives during unloading shows no box.
    if (isUnloading())
        return;
    MsgBox(QStringLiteral("要关闭此窗口请点击窗口上方的关闭窗口快捷键"), mb::OkOnly);
}

// Always lets the window close, whatever the mode.
void FrmKvyj::Form_QueryUnload(bool& cancel, UnloadMode mode) { cancel = false; }

void FrmKvyj::Form_Unload()
{
    // Stopped here too, because the window can close before the timer fires.
    Timer1->stop();
    Moduqarnix::MenuByLevel();
}

}  // namespace ms
