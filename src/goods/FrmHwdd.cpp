/*
 * Configures the shared order-lines window for purchases. Captions, grid headers and widths, the
 * recent-orders query and the supplier list source are passed as data. The window adds its own
 * source combo box, lays out the two field groups and the control list, and chains Enter from
 * field to field. The overrides read, check and set that combo as the order's party and handle a
 * delete refused because goods have moved.
 */
#include "goods/FrmHwdd.h"

#include "core/Values.h"
#include "widgets/ComboBox.h"
#include "widgets/DatePicker.h"
#include "widgets/Focus.h"
#include "widgets/TextBox.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace ms {

FrmHwdd::FrmHwdd()
    : OrderLinesForm(
          QStringLiteral("FrmHwdd"),
          {.caption = QStringLiteral("商品采购"),
           .kind = OrderLine::Purchase,
           .helpKey = QStringLiteral("HWDD"),
           .gridHeaders = {QStringLiteral("订单号码　"), QStringLiteral("客户名称　　"), QStringLiteral("货物编码"),
                           QStringLiteral("货物名称　　"), QStringLiteral("订购时间  "), QStringLiteral("订购数量  ")},
           .gridWidths = {1000, 3000, 1000, 1300, 1100, 1800},
           .gridToolTip = QStringLiteral("这里反映的是一个月内发生的商品采购情况"),
           .recentMonths = 1,
           .recentOrder = QStringLiteral("hw04.ddhm"),
           .keepGridWhenNoneRecent = true,
           .codesInInputCheck = true,
           .missingForDelete = QStringLiteral("系统中没有此笔采购信息，只能保存，不可以修改"),
           // One entry per line: a supplier is offered once for every line that names it.
           .partyListSource = QStringLiteral("select * from hw04 where hwbz='A'"),
           .partyListField = QStringLiteral("khmc"),
           .partyListTable = OrderLine::Table,
           .songButtons = false})
{
    // Created before setUp, which places this box in the second field group and in the control
    // list.
    CboHwly = new ComboBox(ComboBox::Style::DropDown, this);
    CboHwly->setObjectName(QStringLiteral("CboHwly"));

    setUp({{{QStringLiteral("订单编号"), TxtDdhm},
            {QStringLiteral("采购时间"), TxtDhsj},
            {QStringLiteral("采购数量"), TxtDgsl},
            {QStringLiteral("经办人员"), CboJbbm},
            {QStringLiteral("经办姓名"), TxtJbxm}},
           {{QStringLiteral("货物编号"), CboHwbm}, {QStringLiteral("货物名称"), TxtHWmc}, {QStringLiteral("货物来源"), CboHwly}}},
          {TxtDdhm, TxtDhsj, TxtDgsl, CboJbbm, CboHwbm, CboHwly, TxtBcsm, CmdSave, CmdEdit, CmdDele, CmdQcls,
           CmdHelp, CmdExit, TxtHWmc, TxtJbxm});
    // Each step checks its box and moves focus on. The last step checks the source's length and
    // then passes to the notes box.
    enterChain({
        orderStep(TxtDhsj, Selection::none()),
        dateStep(),
        quantityStep(CboJbbm),
        staffStep(CboHwbm),
        goodsStep(CboHwly, Selection::all()),
        {.box = CboHwly, .checks = {partyCheck()}, .next = TxtBcsm},
    });
}

// The order's party is whatever text the source combo holds, whether typed or chosen.
QString FrmHwdd::party() const { return Text(CboHwly); }

EntryCheck FrmHwdd::partyCheck()
{
    // Two characters of any kind, though the message asks for two Chinese ones.
    return EntryCheck::minLength(CboHwly, 2, QStringLiteral("货物来源至少需要输入2位汉字"), Selection::all());
}

// A party picked from the grid goes straight into the combo's text.
void FrmHwdd::partyFromGrid(const QString& text) { SetText(CboHwly, text); }

void FrmHwdd::deleteRefusedForMovements()
{
    // The message names the goods from TxtHWmc and asks for the case to be explained in the notes.
    MsgBox(QStringLiteral("此笔订单的“") + Text(TxtHWmc) + QStringLiteral("”货物已经入库，信息不能删除\r\n\r\n"
                                                                         "请在补充说明里说明此笔业务情况"),
           mb::Information, QString());
    // Room to say what happened to the order.
    SetFocus(TxtBcsm);
    // The caret goes after the last character with nothing selected, so new text is appended to
    // the existing notes rather than replacing them.
    SetSelection(TxtBcsm, Len(Text(TxtBcsm)), 0);
}

}  // namespace ms
