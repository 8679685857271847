/*
 * Posts non-sale stock-outs of goods and lists recent ones. Qpcls resets the boxes and reloads
 * Data1 with the balances that have stock, which feeds the code list; only if that works does
 * MsfCls refill the grid. Enter in the code box fills the goods name, and Enter in the quantity
 * box formats it and moves on. Save runs SrnrJy, which leaves Jybl at 1 on any refusal and 0 when
 * all checks pass; Post then writes in one transaction and Qpcls refreshes everything. Post and
 * MsfCls each store their own statement under the saved query name "000".
 */
#include "sales/FrmSpck.h"

#include "core/Clock.h"
#include "core/Values.h"
#include "forms/DataControl.h"
#include "forms/DbErrorBox.h"
#include "forms/query/QueryResult.h"
#include "forms/query/ResultGrid.h"
#include "sales/StockMovements.h"
#include "store/CodeAndName.h"
#include "store/SavedQuery.h"
#include "store/dao/Database.h"
#include "store/dao/Transaction.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "widgets/MousePointer.h"
#include "widgets/PlaceForm.h"
#include "widgets/TextBox.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace ms {

namespace {

constexpr int Info = mb::Information;
// The mask serves the quantity box as well as the quantity and amount columns of the grid.
constexpr char16_t QuantityMask[] = u"#,###,###,##0.00";

// The stock-outs from a date on whose goods are on file.
const QString StockOuts = QStringLiteral(
    "select hw01.hwsj, hw01.hwbm, hw00.hwmc, hw01.rkjy, hw01.cksl, hw01.ckje "
    "from hw01 inner join hw00 on hw01.hwbm = hw00.hwbm where hw01.kcbz = '3' and hw01.hwsj >= ? "
    "order by hw01.hwsj, hw01.hwbm");

ResultColumns stockOutColumns()
{
    return {
        {QStringLiteral("出库时间"), 1200, '<', 0, CellFormat::Date},
        {QStringLiteral("商品编码"), 1200, '<', 1, CellFormat::Text},
        {QStringLiteral("商品货物名称"), 1600, '<', 2, CellFormat::Text},
        {QStringLiteral("情况简述"), 2200, '<', 3, CellFormat::Text},
        {QStringLiteral("出库数量"), 1600, '>', 4, CellFormat::Quantity, QString::fromUtf16(QuantityMask)},
        {QStringLiteral("出库金额"), 1600, '>', 5, CellFormat::Money, QString::fromUtf16(QuantityMask)},
    };
}

}  // namespace

FrmSpck::FrmSpck() : EntryForm(QStringLiteral("FrmSpck"), Frame::Child)
{
    setCaption(QStringLiteral("商品货物非销售出库"));

    MSFGrid = PlaceTwips(MakeControl<FlexGrid>(this, "MSFGrid"), 120, 120, 8775, 3495);
    MSFGrid->setToolTip(QStringLiteral("这里反映的是6个月内商品的非销售出库情况"));
    grid_ = std::make_unique<ResultGrid>(MSFGrid, stockOutColumns());

    // One row of labelled fields under the grid, then the description and the buttons.
    constexpr int row1 = 3735, row2 = 4185, h = 330, labelWidth = 720;
    int labelNumber = 0;
    int left = 120;
    // Lays out a label and its box left to right on one row, naming the labels Label1, Label2 and
    // so on in call order. It then moves left past the box plus a 90-twip gap. From a left of 120
    // the date box starts at 885 and the next label at 2415; the fourth box ends at 8895, the
    // grid's right edge.
    auto labelled = [&](QWidget* box, const char16_t* caption, int top, int width) {
        PlaceTwips(MakeLabel(this, QStringLiteral("Label%1").arg(++labelNumber), QString::fromUtf16(caption),
                             Qt::AlignRight | Qt::AlignVCenter, box),
                   left, top, labelWidth, h);
        PlaceTwips(box, left + labelWidth + 45, top, width, h);
        box->setFont(SongFont());
        left += labelWidth + 45 + width + 90;
    };
    TxtCksj = MakeControl<DatePicker>(this, "TxtCksj");
    TxtCksj->setToolTip(QStringLiteral("点击下拉箭头，选择商品出库时间"));
    CboSpbm = MakeControl<ComboBox>(this, "CboSpbm", ComboBox::Style::DropDown);
    TxtSpmc = MakeTextBox(this, "TxtSpmc");
    TxtSpmc->setReadOnly(true);
    TxtCksl = MakeTextBox(this, "TxtCksl");
    TxtCksl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    labelled(TxtCksj, u"出库时间", row1, 1440);
    labelled(CboSpbm, u"商品编码", row1, 1290);
    // A goods name of eight characters whole; the quantity ends at the grid's edge.
    labelled(TxtSpmc, u"商品名称", row1, 1545);
    labelled(TxtCksl, u"出库数量", row1, 1170);
    // The second row starts again at the left margin; the description box ends at 5625, 90 twips
    // before the save button.
    left = 120;
    TxtQkjs = MakeTextBox(this, "TxtQkjs");
    labelled(TxtQkjs, u"情况简述", row2, 4740);
    CmdSave = PlaceTwips(MakeButton(this, "CmdSave", QStringLiteral("保存")), 5715, row2 - 15, 1000, 360);
    CmdQcls = PlaceTwips(MakeButton(this, "CmdQcls", QStringLiteral("清屏")), 6780, row2 - 15, 1000, 360);
    CmdExit = PlaceTwips(MakeButton(this, "CmdExit", QStringLiteral("退出")), 7845, row2 - 15, 1005, 360);

    Data1 = new DataControl(QStringLiteral("Data1"), this);

    // The date and the grid are reached by the mouse only.
    TxtCksj->setFocusPolicy(Qt::ClickFocus);
    MSFGrid->setFocusPolicy(Qt::NoFocus);
    MSFGrid->view()->setFocusPolicy(Qt::ClickFocus);
    QWidget* previous = nullptr;
    // Each widget follows the one before it in the tab order. Tab runs from the code through the
    // quantity, the description and the buttons, and last to the read-only name.
    for (QWidget* w : std::initializer_list<QWidget*>{CboSpbm, TxtCksl, TxtQkjs, CmdSave, CmdQcls, CmdExit, TxtSpmc}) {
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }

    enterKeys(CboSpbm, [this] { codeEntered(); });
    // Enter in the quantity box refuses text that is not a number; otherwise it rewrites the text
    // with the mask, so 1234.5 shows as 1,234.50, and moves to the description. Enter in the
    // description needs two characters before the save button gets the focus.
    enterChain({
        {.box = TxtCksl,
         .checks = {{[this] { return !IsNumeric(Text(TxtCksl)); }, QStringLiteral("商品货物出库数量输入错误。"), TxtCksl}},
         .then = [this] { SetText(TxtCksl, Format(CCur(Text(TxtCksl)), QuantityMask)); },
         .next = TxtQkjs,
         .blank = Blank::Keep},
        {.box = TxtQkjs,
         .checks = {EntryCheck::minLength(TxtQkjs, 2, QStringLiteral("情况简述内容不能少于二位汉字。"), Selection::all())},
         .next = CmdSave,
         .nextSelection = Selection::none(),
         .blank = Blank::Keep},
    });

    onClick(CmdSave, [this] { CmdSave_Click(); });
    onClick(CmdQcls, [this] { CmdQcls_Click(); });
    onClick(CmdExit, [this] { CmdExit_Click(); });

    setClientSizeTwips(9015, 4695);
}

FrmSpck::~FrmSpck() = default;

void FrmSpck::Form_Load()
{
    PlaceForm(this, Placement(PlaceRef::MainWindow, PlaceSize::Outer, 3));
    grid_->setUp();
    // Binds the code list to the hwbm field of Data1; the rows come only once Qpcls gives Data1
    // its source.
    Data1->setListField(CboSpbm, QStringLiteral("hwbm"));
    Qpcls();
    SetFocus(CboSpbm);
}

void FrmSpck::Qpcls()
{
    for (QWidget* box : std::initializer_list<QWidget*>{TxtSpmc, TxtCksl, TxtQkjs})
        SetText(box, QString());
    TxtCksj->SetValue(Today());
    SetText(CboSpbm, QString());
    try {
        // Only balances with a positive stock are offered. On a failure the grid is left as it
        // stands and the reset ends here.
        Data1->setRecordSource(QStringLiteral("select * from hw02 where ccjy >0"));
        Data1->refresh();
    } catch (const RuntimeError& e) {
        ShowDbError(e, DbErrorBox::A);
        SetPointer(Pointer::Arrow);
        return;
    }
    MsfCls();
    SetPointer(Pointer::Arrow);
}

void FrmSpck::MsfCls()
{
    SetPointer(Pointer::PlainHourglass);
    try {
        // Stores StockOuts under "000" with the date seven months before today as its value, then
        // opens it. An empty result clears the grid instead of filling it.
        auto [db, rs] = OpenSavedQuery({StockOuts, {DateAddMonths(Today(), -7)}, QStringLiteral("000"), {}, false});
        if (rs.recordCount() == 0)
            grid_->clear();
        else
            grid_->fill(QueryResult::read(rs));
        rs.close();
        db.close();
    } catch (const RuntimeError& e) {
        ShowDbError(e, DbErrorBox::A);
    }
    SetPointer(Pointer::Arrow);
}

void FrmSpck::codeEntered()
{
    // Five characters are needed before the file is asked; the code is trimmed only for the query.
    if (Len(Text(CboSpbm)) < 5) {
        reject(CboSpbm, QStringLiteral("商品编码至少需要输入5位字符"), Info);
        return;
    }
    try {
        // The join with hw00 and the ccjy > 0 test mean that one refusal covers both a code not on
        // file and goods without stock. The first field returned is the name.
        dao::Recordset rs = RunSavedQuery(
            {QStringLiteral("select hw00.hwmc from hw02 inner join hw00 on hw02.hwbm = hw00.hwbm "
                            "where hw02.ccjy > 0 and hw02.hwbm = ?"),
             {Trim(Text(CboSpbm))}});
        if (rs.recordCount() == 0) {
            reject(CboSpbm,
                   QStringLiteral("此种商品货物尚未发生入库，库存数量不足以出库；\r\n\r\n"
                                  "或所输入的商品货物编码发生错误，请重新输入。"),
                   Info);
            return;
        }
        const dao::Value name = rs.value(0);
        SetText(TxtSpmc, Trim(name.textOrEmpty()));
    } catch (const RuntimeError& e) {
        ShowDbError(e, DbErrorBox::A);
        SetPointer(Pointer::Arrow);
        return;
    }
    moveTo(TxtCksl);
}

void FrmSpck::SrnrJy()
{
    // Jybl starts at 1 and is cleared only at the very end, so every early return leaves the
    // refusal for CmdSave to see. The boxes are trimmed first, so the checks and the posting see
    // the same text.
    Jybl = 1;
    for (QWidget* box : std::initializer_list<QWidget*>{CboSpbm, TxtQkjs, TxtCksl})
        SetText(box, Trim(Text(box)));
    if (!passChecks({
            {[this] { return TxtCksj->Value() > Today(); }, QStringLiteral("出库时间不能大于系统目前时间"), TxtCksj,
             Selection::none()},
            {[this] { return Text(CboSpbm).isEmpty(); },
             QStringLiteral("请输入或选择商品编码，商品编码至少需要输入五位字符。"), CboSpbm, Selection::none()},
            // The longest code a movement holds, and the goods window stores.
            {[this] { return Len(Text(CboSpbm)) > 20; }, QStringLiteral("商品编码不能超过20位字符。"), CboSpbm},
            {[this] { return Trim(Text(TxtSpmc)).isEmpty(); },
             QStringLiteral("请输入或选择商品编码后点击回车键填充商品名称内容。"), CboSpbm, Selection::none()},
            {[this] { return !IsNumeric(Text(TxtCksl)); }, QStringLiteral("商品出库数量输入错误。"), TxtCksl},
        }))
        return;
    // Posted with the two decimals the box shows.
    SetText(TxtCksl, Format(CCur(Text(TxtCksl)), u"###,###,##0.00"));
    // The quantity is numeric by now, so CCur can read it. After formatting, 0.001 reads as 0.00
    // and is refused as zero.
    if (!passChecks({
            {[this] { return CCur(Text(TxtCksl)).isZero(); }, QStringLiteral("商品出库数量不能为零。"), TxtCksl},
            {[this] { return Len(Text(TxtQkjs)) < 2; }, QStringLiteral("商品出库介绍至少需要输入三位汉字"), TxtQkjs},
        }))
        return;
    try {
        // The name was filled for the code as it stood when Enter was pressed; this check catches
        // a code edited since then.
        if (!matchesFile())
            return;
    } catch (const RuntimeError& e) {
        ShowDbError(e, DbErrorBox::A);
        SetPointer(Pointer::Arrow);
        return;
    }
    Jybl = 0;
}

bool FrmSpck::matchesFile()
{
    dao::Recordset rs = RunSavedQuery(CodeAndName(Register::Goods, Text(CboSpbm), Text(TxtSpmc)));
    if (rs.recordCount() == 0)
        return reject(CboSpbm, QStringLiteral("商品货物名称编码不符"), Info);
    return true;
}

FrmSpck::Outcome FrmSpck::Post(const Posting& p)
{
    // The stock check is stored as "000" and opened inside the transaction, so the check and the
    // writes go together.
    dao::Database db = OpenCleared({}, false);
    db.createQueryDef(QStringLiteral("000"), QStringLiteral("select * from hw02 where hwbm = ? and ccjy >= ?"),
                      {p.goods, p.quantity});
    dao::Transaction together(db);
    if (db.openRecordset(QStringLiteral("000")).recordCount() == 0)
        return Outcome::NotInStock;
    // The movement is appended before the balance is lowered. Returning before the commit leaves
    // both unwritten.
    StockMovements::AppendMovement(
        db, {.kind = StockMovements::StockOut, .date = p.date, .goods = p.goods, .summary = p.description, .quantity = p.quantity});
    if (!StockMovements::IssueStock(db, p.goods, p.quantity))
        return Outcome::NoBalanceRow;
    together.commit();
    return Outcome::Posted;
}

void FrmSpck::CmdSave_Click()
{
    if (!confirm(QStringLiteral("确认吗？")))
        return;
    SrnrJy();
    if (Jybl == 1)
        return;
    SetPointer(Pointer::PlainHourglass);
    try {
        switch (Post({TxtCksj->Value(), Text(CboSpbm), Text(TxtQkjs), CCur(Text(TxtCksl))})) {
        case Outcome::Posted:
            break;
        case Outcome::NotInStock:
            reject(CboSpbm, QStringLiteral("商品货物编码发生错误或库存商品数量小于输入的出库数量"), Info);
            SetPointer(Pointer::Arrow);
            return;
        case Outcome::NoBalanceRow:
            MsgBox(QStringLiteral("商品出库发生错误，错误号码为1－6，请与作者联系。"), Info, QString());
            SetPointer(Pointer::Arrow);
            return;
        }
    } catch (const RuntimeError& e) {
        ShowDbError(e, DbErrorBox::A);
        SetPointer(Pointer::Arrow);
        return;
    }
    // The reset after a post reloads the code list and reads the grid anew, so goods now out of
    // stock drop from the list.
    Qpcls();
    SetFocus(CboSpbm);
}

void FrmSpck::CmdQcls_Click()
{
    Qpcls();
    SetFocus(CboSpbm);
}

void FrmSpck::CmdExit_Click()
{
    SetPointer(Pointer::Arrow);
    exitToMenus();
}

}  // namespace ms
