/*
 * Sets up the shared order-lines form for pre-sale lines: kind PreSale, a twelve-month recent
 * grid, and a member list drawn from every kh00 row. It adds a member code box and a read-only
 * member name box, laid out in the second column beside the goods fields. It then supplies the
 * party hooks: the stored party is the name, the code is found again from the name when a grid
 * line is taken back, and partyMatches checks code and name together before a line is stored.
 */
#include "goods/FrmHwyd.h"

#include "core/Values.h"
#include "store/CodeAndName.h"
#include "store/DbAccess.h"
#include "store/SavedQuery.h"
#include "store/dao/Database.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/DatePicker.h"
#include "widgets/Focus.h"
#include "widgets/TextBox.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace ms {

FrmHwyd::FrmHwyd()
    : OrderLinesForm(QStringLiteral("FrmHwyd"),
                     {.caption = QStringLiteral("货物予售信息登录"),
                      .kind = OrderLine::PreSale,
                      .helpKey = QStringLiteral("HWYS"),
                      .gridHeaders = {QStringLiteral("订单号码　"), QStringLiteral("会员名称"), QStringLiteral("货物编码"),
                                      QStringLiteral("货物名称"), QStringLiteral("订购时间"), QStringLiteral("订购数量  ")},
                      .gridWidths = {1200, 1400, 1200, 1800, 1400, 1900},
                      .gridToolTip = QStringLiteral("这里反映的是一年内发生的商品采购情况"),
                      .recentMonths = 12,
                      .recentOrder = QStringLiteral("hw04.ddhm, hw04.fssj, hw04.hwbm"),
                      .keepGridWhenNoneRecent = false,
                      .codesInInputCheck = false,
                      .missingForDelete = QStringLiteral("系统中没有此笔预售信息，只能保存，不可以修改"),
                      // Cancelled members too: a reservation may outlive a membership.
                      .partyListSource = QStringLiteral("select * from kh00"),
                      .partyListField = QStringLiteral("khbm"),
                      .partyListTable = QStringLiteral("kh00"),
                      .songButtons = true})
{
    CboHybm = MakeControl<ComboBox>(this, "CboHybm", ComboBox::Style::DropDown);
    TxtHyxm = MakeControl<TextBox>(this, "TxtHyxm");
    TxtHyxm->setReadOnly(true);
    TxtHyxm->setToolTip(QStringLiteral("输入阿拉伯数字"));
    TxtJbxm->setToolTip(QStringLiteral("输入阿拉伯数字"));

    // Two columns of labelled fields, then the full tab order, with the read-only name boxes
    // placed last.
    setUp({{{QStringLiteral("订单编号"), TxtDdhm},
            {QStringLiteral("预订时间"), TxtDhsj},
            {QStringLiteral("予售数量"), TxtDgsl},
            {QStringLiteral("经办人员"), CboJbbm},
            {QStringLiteral("经办姓名"), TxtJbxm}},
           {{QStringLiteral("会员编码"), CboHybm},
            {QStringLiteral("会员名称"), TxtHyxm},
            {QStringLiteral("货物编号"), CboHwbm},
            {QStringLiteral("货物名称"), TxtHWmc}}},
          {TxtDdhm, CboHybm, CboJbbm, CboHwbm, TxtDgsl, TxtBcsm, TxtDhsj, CmdSave, CmdEdit, CmdDele, CmdQcls,
           CmdHelp, CmdExit, TxtHyxm, TxtJbxm, TxtHWmc});
    // The order date stands outside the chain: it is reached with the mouse or Tab.
    enterChain({
        orderStep(CboHybm, Selection::all()),
        {.box = CboHybm,
         .checks = {partyCheck()},
         .then =
             [this] {
                 TcHymc();
                 // On a failed look-up Jybl is not 0 and this step does not move the focus.
                 if (Jybl == 0)
                     moveTo(CboJbbm);
             }},
        staffStep(CboHwbm),
        goodsStep(TxtDgsl, Selection::first(5)),
        quantityStep(TxtBcsm),
        dateStep(),
    });
}

// Fills the name box from kh00 by the typed code, with no filter on member status.
void FrmHwyd::TcHymc()
{
    lookUpName(CboHybm, TxtHyxm, QStringLiteral("select khmc from kh00 where khbm = ?"),
               QStringLiteral("会员编码输入错误"), false);
}

// An empty or all-blank name returns "" without querying. When several members share the name, the
// first row the query returns wins.
QString FrmHwyd::SeekHybm(const QString& name)
{
    const QString trimmed = Trim(name);
    if (trimmed.isEmpty())
        return QString();
    dao::Recordset rs = RunSavedQuery({QStringLiteral("select khbm from kh00 where khmc = ?"), {trimmed}});
    if (rs.recordCount() == 0)
        return QString();
    rs.moveFirst();
    return rs.value(0).toText();
}

QWidget* FrmHwyd::partyNameBox() const { return TxtHyxm; }

QString FrmHwyd::party() const { return Text(TxtHyxm); }

// For example "1234" is refused and its first five positions are selected; "12345" passes.
EntryCheck FrmHwyd::partyCheck()
{
    // Counted as typed: a code is never trimmed on Enter.
    return {[this] { return Len(Text(CboHybm)) < 5; }, QStringLiteral("会员编码至少需要输入5位字符"), CboHybm,
            Selection::first(5)};
}

// The name is set first, then the code is recovered from it; a name no longer in kh00 leaves the
// code box empty.
void FrmHwyd::partyFromGrid(const QString& text)
{
    SetText(TxtHyxm, text);
    SetText(CboHybm, SeekHybm(text));
}

// True when StoreAndOpen finds at least one record for this code and name pair; otherwise the code
// box is rejected with all text selected, and that result is returned.
bool FrmHwyd::partyMatches(dao::Database& db)
{
    // The name box keeps the last member found while another code is typed over it.
    if (StoreAndOpen(db, CodeAndName(Register::Members, Text(CboHybm), Text(TxtHyxm), QStringLiteral("002")))
            .recordCount() > 0)
        return true;
    return reject(CboHybm, QStringLiteral("会员编码输入错误"), mb::Information, Selection::all());
}

// Shown when a line cannot be deleted because of movements.
void FrmHwyd::deleteRefusedForMovements()
{
    MsgBox(QStringLiteral("此笔订单商品已经出库，信息不能删除\r\n\r\n请在补充说明里说明此笔业务情况"), mb::Information,
           QString());
}

}  // namespace ms
