/*
 * Holds the fixed help texts, each tied to a key and to the window that key belongs to, and shows
 * the text for Moduqarnix::HelpKey in a read-only memo box that fills the window. helpText and
 * helpWindow both look the key up in kHelp. Form_Load places the window and fills the box through
 * DisHelp, so HelpKey must be set before the window loads. Closing calls takeBack on the key's
 * loaded window and only then empties the key, because that window is found through it.
 */
#include "system/FrmHelp.h"

#include "forms/LoginState.h"
#include "widgets/Controls.h"
#include "widgets/MemoBox.h"
#include "widgets/PlaceForm.h"

#include <QFont>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace ms {

namespace {

// One help entry: the key callers set, the name of the window the key belongs to, and its text,
// all static UTF-16 literals that last as long as the program.
struct HelpEntry
{
    // Matched exactly by findHelp, case included.
    const char16_t* key;
    // Passed to Form::loadedForm when the help closes.
    const char16_t* window;
    // May be empty, as for HW; helpText then returns an empty string, just as it does for an
    // unknown key.
    const char16_t* text;
};

// Plain paragraphs separated by blank lines; the first sentence of each is fixed.
const HelpEntry kHelp[] = {
    {u"KHDS", u"FrmKhds",
     u"此窗口是查询浏览积累满足一定消费点数的会员名单及其点数累计情况。\r\n\r\n"
     u"在左上方输入或选择一个点数，按“查询”，下面的列表列出累计点数达到该点数的会员编码。\r\n\r\n"
     u"用鼠标点击列表中的会员编码，右边即显示该会员的名称和累计点数，可以直接修改点数后按“修改”保存。"},
    {u"SPRCDD", u"FrmFddd",
     u"此窗口是查询浏览某一时期内商品采购及商品预售情况的。\r\n\r\n"
     u"查询时期必须输入。不输入其他条件时，列出该时期内全部的采购订单或预售订单；输入了其他条件时，"
     u"列出同时满足各项条件的订单。各项条件只需输入词语的一部分即可。\r\n\r\n"
     u"勾选“商品采购”时查询采购订单，不勾选时查询预售订单。\r\n\r\n"
     u"窗口中部用于选择排序方式，选择后即按新的顺序重新查询。列表为空时不能打印。"},
    {u"SPRCK1", u"FrmFdcr",
     u"此窗口是查询浏览某一时期内入出库数量和金额满足查询条件的货物商品入库及销售出库数据。\r\n\r\n"
     u"查询时期以及数量和金额的范围必须输入。查询后左下方列出满足条件的商品，用鼠标点击某一商品，"
     u"即显示该商品在此时期内的入出库合计及其明细。\r\n\r\n"
     u"“打印明细表”将明细表导出为电子表格工作簿，并告知文件名称和存放的文件夹。\r\n\r\n"
     u"编码和名称只需输入一部分即可；明细表可以按不同项目排序。"},
    {u"SPRCK2", u"FrmFdrc",
     u"此窗口是查询浏览某一时期内的货物商品入库及销售出库情况。\r\n\r\n"
     u"查询时期必须输入。查询后列出各笔入出库记录（时间、摘要、商品、数量和金额），列表最下方为合计。\r\n\r\n"
     u"列表为空时不能排序和打印。编码和名称只需输入一部分即可；列表可以按不同项目排序。"},
    {u"SPRK", u"FrmHwrk",
     u"此窗口是登录货物商品入库数据的。\r\n\r\n"
     u"窗口上方按日期和商品名称列出本月的入库情况。入库日期默认为当天。\r\n\r\n"
     u"订单号码可以不输入；对于采购订单中的商品，输入订单号码后只提供该订单中的货物编码。\r\n\r\n"
     u"输入货物编码和经办人员编码后按回车键，即自动填入其名称，回车键移到下一项。\r\n\r\n"
     u"已保存的入库记录不能修改，输入错误时请用一笔相反的记录冲销。"},
    {u"HWCK", u"FrmFdkc",
     u"此窗口查询浏览打印某一货物商品库存商品明细（帐）表的。\r\n\r\n"
     u"输入货物编码后自动填入商品名称、规格和产地。查询时期和货物编码必须输入，查询后显示明细记录。\r\n\r\n"
     u"打印时将明细表导出为电子表格工作簿，并告知其存放位置。"},
    {u"HWSP", u"FrmFdsp",
     u"此窗口查询浏览满足查询条件的货物商品明细。\r\n\r\n"
     u"各项查询条件都可以不输入，输入时只需输入词语的一部分即可。\r\n\r\n"
     u"窗口上方为查询条件，中部为按钮和查询结果，下方为排序方式。单价和点数的范围必须输入。"},
    {u"HWDD", u"FrmHwdd",
     u"此窗口是登录外购未入库商品情况－即财务上所称的商品采购。\r\n\r\n"
     u"订单号码、采购日期、经办人员编码、货物编码和货物来源必须输入；输入编码后按回车键，"
     u"自动填入经办人员姓名和货物名称。补充说明可以不输入。\r\n\r\n"
     u"窗口下方列出一个月内的采购订单。输入已有的订单号码时显示该订单的各项商品，"
     u"用鼠标点击其中一行，即可查看、修改或删除该行内容。"},
    {u"HWYS", u"FrmHwyd",
     u"此窗口是对会员预购商品情况进行登录编辑和删除操作。\r\n\r\n"
     u"订单号码、预售日期、会员编码、经办人员编码和货物编码必须输入；输入编码后按回车键，"
     u"自动填入会员名称、经办人员姓名和货物名称。补充说明可以不输入。\r\n\r\n"
     u"窗口下方列出预售订单。输入已有的订单号码时显示该订单的各项商品，"
     u"用鼠标点击其中一行，即可查看、修改或删除该行内容。"},
    {u"HWXS1", u"FrmHwxs",
     u"此窗口是对会员消费购物情况进行记录收款和打印。\r\n\r\n"
     u"窗口上部记录会员购物，中部在选定会员后显示其资金结余，下部列出本次帐单的商品、单价、数量、金额和点数。\r\n\r\n"
     u"日期、会员、商品、数量和经办人员必须输入，每一项在按回车键时都进行检查；"
     u"在数量中按回车键即将该商品加入帐单。用鼠标点击帐单中的一行，可将其取回修改。\r\n\r\n"
     u"“收款打印清单”在确认后保存并打印帐单；“会员消费情况”显示该会员最近三个月的购物情况。"},
    {u"HWXS2", u"FrmFdxs",
     u"此窗口是查询浏览某一时期内销售出库数量和销售金额满足查询条件的销售出库的数量、成本和销售收入数据。\r\n\r\n"
     u"查询时期以及销售数量和金额的范围必须输入。查询后列出满足条件的商品，"
     u"用鼠标点击某一商品，即显示其销售合计和明细。\r\n\r\n"
     u"“打印明细表”将明细表导出为电子表格工作簿。编码和名称只需输入一部分即可；明细表可以按不同项目排序。"},
    {u"HWXS3", u"FrmFdsx",
     u"此窗口是查询浏览某一时期内的货物商品销售出库数量、成本和销售收入情况。\r\n\r\n"
     u"查询时期必须输入。查询后列出各笔销售记录的数量、成本和销售收入，列表最下方为合计。\r\n\r\n"
     u"列表为空时不能排序和打印。编码和名称只需输入一部分即可。"},
    {u"HWQK", u"FrmSpqk",
     u"此窗口是登录修改商品货物资料。\r\n\r\n"
     u"除单价和点数外各项都必须输入；单价和点数不在此窗口编辑，由管理员在系统管理中设定。\r\n\r\n"
     u"输入已有的货物编码时显示该商品的资料，可以修改或删除。已有库存变动记录的商品不能删除。\r\n\r\n"
     u"每一项在按回车键时都进行检查。"},
    {u"HYQK1", u"FrmHyzl",
     u"此窗口是登录修改商店会员资料，或将长期未消费的会员资料进行注销（非删除）等内容操作。\r\n\r\n"
     u"除补充说明、电子信箱和工作单位外，各项都必须输入。输入已有的会员编码时显示该会员的资料。\r\n\r\n"
     u"右边的列表列出有效会员的姓名，用鼠标点击姓名即显示该会员的资料；几位会员同名时，"
     u"其编码列在编号框的列表中，选择编码后按回车键即可。\r\n\r\n"
     u"“注销”将会员注销而不删除，“恢复”恢复已注销的会员。\r\n\r\n"
     u"每一项在按回车键时进行检查并移到下一项；日期用鼠标或方向键改变，按Tab键移到下一项。"},
    {u"HYQK2", u"FrmFdhy",
     u"此窗口是查询浏览商店会员资料。\r\n\r\n"
     u"各项条件只需输入一部分即可。查询后下方列出满足条件的会员，用鼠标点击即显示该会员的资料和累计点数。\r\n\r\n"
     u"已注销的会员也可以查到。"},
    {u"HYQK3", u"FrmFdxf",
     u"此窗口是查询浏览商店会员的消费资料。\r\n\r\n"
     u"查询时期和金额必须输入。查询后左下方列出满足条件的会员，用鼠标点击某一会员，"
     u"右下方即显示其购物明细。各项条件只需输入一部分即可。"},
    {u"HYQK4", u"FrmFdzj",
     u"此窗口是查询浏览商店会员在本店消费时的资金变动情况。\r\n\r\n"
     u"查询时期和会员编码必须输入；输入会员编码后按回车键，自动填入会员名称和资金结余。\r\n\r\n"
     u"查询结果列出该会员的资金变动情况；“打印资金明细”将其打印成会员的资金对帐单。"},
    {u"HYQK5", u"FrmHylx",
     u"此窗口是登录编辑商店与会员进行联系加强沟通内容。\r\n\r\n"
     u"窗口上方为编辑区，下方为会员的联系记录；输入有效的会员编码后，显示该会员已有的联系记录。\r\n\r\n"
     u"用鼠标点击联系记录中的一行，即将其显示在编辑区中。\r\n\r\n"
     u"联系内容按会员编码和联系时间保存、修改和删除。"},
    {u"YWQK", u"FrmXszl",
     u"此窗口是登录修改商店销售人员资料，窗口上方为资料输入/显示区，窗口右边反映的是系统中已经登录的本店业务人员资料。\r\n\r\n"
     u"除补充说明和电子信箱外，各项都必须输入。输入已有的人员编码时显示该人员的资料。\r\n\r\n"
     u"右边的列表、同名人员的选择以及回车键和Tab键的用法与会员资料登录相同。\r\n\r\n"
     u"“删除”删除没有库存变动记录的人员。"},
    {u"MM", u"Frmmmwh",
     u"保存：登录新的用户姓名及密码；\r\n\r\n"
     u"修改密码时，先删除该用户，再重新登录该用户及其新密码。\r\n\r\n"
     u"删除：管理员用于删除用户，或者修改用户的名称。"},
    {u"Srcx", u"FrmSrcx",
     u"本窗口是查询一定时期内会员或业务人员的生日情况，为用户实行人性化管理提供第一手资料。\r\n\r\n"
     u"选择开始日期和结束日期，再选择会员或业务人员，然后查询。\r\n\r\n"
     u"查询时期必须在同一年度之内，跨年度的时期请分两次查询。"},
    {u"HW", u"FrmHwds", u""},
};

// A linear scan in table order: the first entry whose key equals the given one exactly, case
// included, wins, and nullptr comes back when none does. Each stored key is turned into a QString
// for the comparison.
const HelpEntry* findHelp(const QString& key)
{
    for (const HelpEntry& e : kHelp)
        if (key == QString::fromUtf16(e.key))
            return &e;
    return nullptr;
}

}  // namespace

// An unknown key and a key with empty text both give an empty string, so the box shows nothing for
// either.
QString FrmHelp::helpText(const QString& key)
{
    const HelpEntry* e = findHelp(key);
    return e ? QString::fromUtf16(e->text) : QString();
}

// The same look-up; for HW it returns FrmHwds even though that entry's text is empty.
QString FrmHelp::helpWindow(const QString& key)
{
    const HelpEntry* e = findHelp(key);
    return e ? QString::fromUtf16(e->window) : QString();
}

// A top-level window with a close box whose only control is the memo box, set in a layout with no
// margins so that it fills the 7200 by 5400 twip client area.
FrmHelp::FrmHelp() : Form(QStringLiteral("FrmHelp"), Frame::TopLevelWithCloseBox)
{
    setCaption(QStringLiteral("帮助向导"));
    // The memo box's lines, which stand apart where the font is drawn smoothed as well.
    TxtHelp = MakeControl<MemoBox>(this, "TxtHelp");
    // Read-only, because the text is fixed and set only by DisHelp.
    TxtHelp->setReadOnly(true);
    TxtHelp->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TxtHelp->setFont(SongFont(12));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TxtHelp);
    setClientSizeTwips(7200, 5400);
}

void FrmHelp::Form_Load()
{
    // Placed before the text is set. DisHelp reads the key at this point, so a key changed later
    // shows only after another DisHelp call.
    PlaceForm(this, Placement(PlaceRef::Screen, PlaceSize::Inner, 3, PlaceDivision::RoundedThenInteger));
    DisHelp();
}

void FrmHelp::DisHelp()
{
    // Cleared first and then filled; for an unknown key the box stays empty.
    TxtHelp->clear();
    TxtHelp->setPlainText(helpText(Moduqarnix::HelpKey));
}

void FrmHelp::Form_QueryUnload(bool&, UnloadMode)
{
    // The cancel flag and the mode are left alone, so closing is never refused. The window is
    // looked up while the key is still set; with the key cleared first, helpWindow would return
    // empty and no window would be taken back.
    const QString window = helpWindow(Moduqarnix::HelpKey);
    // Nothing is taken back when the key has no window or its window is not loaded.
    if (!window.isEmpty())
        if (Form* f = Form::loadedForm(window))
            f->takeBack();
    // The key is cleared every time, whether or not a window was found.
    Moduqarnix::HelpKey.clear();
}

}  // namespace ms
