/*
 * Records goods received into stock. The constructor builds the month's grid, the entry boxes and
 * the buttons, and wires an Enter chain through goods code, staff code, quantity, amount and
 * source. An order number entered first narrows the goods and staff lists to that order's open
 * lines. Saving runs SrnrJy, which trims and checks the boxes, compares them with the files, and
 * leaves Jybl at 0 only when everything passes. CmdSave_Click then posts the movement, the stock
 * receipt and, with an order, its settlement in one transaction. Qpcls resets the boxes and lists,
 * and MsfgridCls refills the grid with this month's stock-ins.
 */
#include "sales/FrmHwrk.h"

#include "core/Clock.h"
#include "core/Events.h"
#include "core/Values.h"
#include "forms/DataControl.h"
#include "forms/DbErrorBox.h"
#include "forms/query/QueryResult.h"
#include "forms/query/ResultGrid.h"
#include "goods/OrderLine.h"
#include "sales/StockMovements.h"
#include "store/CodeAndName.h"
#include "store/PersonStatus.h"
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

namespace ms {

namespace {

constexpr int Info = mb::Information;
// Quantity and amount are both rewritten with this mask after Enter, so the quantity also gets
// separators and two decimals, e.g. 1234.5 becomes 1,234.50.
constexpr char16_t AmountMask[] = u"#,###,###,##0.00";

const QString Goods = QStringLiteral("select hwbm from hw00 ");
// ActiveStatusTerm follows where directly, so it must be a complete condition on its own.
const QString ActiveStaff = QStringLiteral("select xsbm from xs00 where ") + ActiveStatusTerm;
// There is no distinct: an order with several open lines gives one row per line.
const QString OpenPurchaseOrders = QStringLiteral("select ddhm from hw04 where trim(czbz)<>'C'and trim(hwbz)='A'");

// The open purchase-order lines of one order number, with their goods and staff and what is open
// of each (spjy, which nothing reads: an order of any size may leave it past the range).
const QString OrderLines = QStringLiteral(
    "select hw04.hwbm, hw00.hwmc, hw04.xsbm, xs00.xsmc, hw04.spsl - hw04.jhsl as spjy "
    "from (hw04 inner join hw00 on hw04.hwbm = hw00.hwbm) inner join xs00 on hw04.xsbm = xs00.xsbm "
    "where hw04.ddhm = ? and trim(hw04.czbz) <> 'C' and trim(hw04.hwbz) = 'A' order by hw04.hwbm, hw04.fssj");

// The stock-ins from a date on whose goods and staff are on file.
const QString MonthStockIns = QStringLiteral(
    "select hw01.hwsj, hw01.hwdd, hw01.hwbm, hw00.hwmc, hw01.rksl, hw01.rkje, hw01.xsbm, xs00.xsmc "
    "from (hw01 inner join hw00 on hw01.hwbm = hw00.hwbm) inner join xs00 on hw01.xsbm = xs00.xsbm "
    "where hw01.kcbz = '2' and hw01.hwsj >= ? order by hw01.hwsj, hw01.hwbm");

// The month's grid: the quantity in plain digits, the amount with separators.
ResultColumns monthColumns()
{
    // The fourth field of each entry is the result column in MonthStockIns' select order, 0 hwsj
    // to 7 xsmc, so the order-number column shows hwdd; the quantity column reads field 4 through
    // its show function instead.
    return {
        {QStringLiteral("入库时间"), 1200, '<', 0, CellFormat::Date},
        {QStringLiteral("订单号码"), 1200, '<', 1, CellFormat::Text},
        {QStringLiteral("货物编码"), 1200, '<', 2, CellFormat::Text},
        {QStringLiteral("货物名称"), 1400, '<', 3, CellFormat::Text},
        {.header = QStringLiteral("入库数量"), .widthTwips = 1800, .alignment = '>', .format = CellFormat::Function,
         .show = [](const QueryResult& r, int row) { return CStr(r.value(row, 4).toCurrency()); }},
        {QStringLiteral("入库金额"), 1800, '>', 5, CellFormat::Money, QStringLiteral("#,###,##0.00")},
        {QStringLiteral("业务人员编码"), 1200, '<', 6, CellFormat::Text},
        {QStringLiteral("业务人员姓名"), 1300, '<', 7, CellFormat::Text},
    };
}

// The longest goods and staff codes a movement holds: the goods and staff windows store no longer
// ones, and a goods code the import stored longer cannot be moved in.
constexpr int CodeLength = 20;

// Lengths of the untrimmed text, as the boxes hold it.
bool shorterThan(const QWidget* box, int length) { return Len(Text(box)) < length; }
// These are untrimmed lengths, so the Enter-chain checks see the text as typed: "1234 " has length
// 5 and passes the five-character minimum. SrnrJy trims every box before its own checks.
bool longerThan(const QWidget* box, int length) { return Len(Text(box)) > length; }

}  // namespace

FrmHwrk::FrmHwrk() : EntryForm(QStringLiteral("FrmHwrk"), Frame::Child)
{
    setCaption(QStringLiteral("货物入库登录"));

    // Positions and sizes are in twips; PlaceTwips hands back its widget, so each control is
    // created, placed and stored in one statement.
    MSFGrid = PlaceTwips(MakeControl<FlexGrid>(this, "MSFGrid"), 120, 0, 9375, 3615);
    MSFGrid->setToolTip(QStringLiteral("这里反映的是当月各类商品入库情况"));
    // setUp for the grid runs later, in Form_Load.
    grid_ = std::make_unique<ResultGrid>(MSFGrid, monthColumns());

    // Two rows of four labelled inputs, then the source text across the window, then the buttons.
    constexpr int row1 = 3735, row2 = 4155, row3 = 4575, h = 330;
    // Each column takes pitch 2340: label 720, gap 60 and box 1440, leaving 120 before the next
    // label. Column 3 starts at 120+3*2340 = 7140, its box at 7920, and its box is 9495-7920 =
    // 1575 wide.
    constexpr int labelWidth = 720, boxWidth = 1440, pitch = 2340, gridRight = 120 + 9375;
    // Shared by the lambda and the source label, so the labels are named Label1 to Label9 in
    // placement order.
    int labelNumber = 0;
    auto labelled = [&](QWidget* box, const char16_t* caption, int column, int top) {
        const int left = 120 + column * pitch;
        PlaceTwips(MakeLabel(this, QStringLiteral("Label%1").arg(++labelNumber), QString::fromUtf16(caption),
                             Qt::AlignRight | Qt::AlignVCenter, box),
                   left, top, labelWidth, h);
        // The last column reaches the grid's edge: a goods name of eight characters whole.
        const int boxLeft = left + labelWidth + 60;
        PlaceTwips(box, boxLeft, top, column == 3 ? gridRight - boxLeft : boxWidth, h);
        box->setFont(SongFont());
    };
    TxtRksj = MakeControl<DatePicker>(this, "TxtRksj");
    CboDdhm = MakeControl<ComboBox>(this, "CboDdhm", ComboBox::Style::DropDown);
    CboHwbm = MakeControl<ComboBox>(this, "CboHwbm", ComboBox::Style::DropDown);
    TxtHWmc = MakeTextBox(this, "TxtHWmc");
    // The name boxes are read-only: lookUpName fills them from the code, and SrnrJy refuses an
    // empty name.
    TxtHWmc->setReadOnly(true);
    CboJbbm = MakeControl<ComboBox>(this, "CboJbbm", ComboBox::Style::DropDown);
    TxtJbxm = MakeTextBox(this, "TxtJbxm");
    TxtJbxm->setReadOnly(true);
    TxtRksl = MakeTextBox(this, "TxtRksl");
    TxtRkje = MakeTextBox(this, "TxtRkje");
    labelled(TxtRksj, u"时间", 0, row1);
    labelled(CboDdhm, u"订单号码", 1, row1);
    labelled(CboHwbm, u"货物编码", 2, row1);
    labelled(TxtHWmc, u"货物名称", 3, row1);
    labelled(CboJbbm, u"经办编码", 0, row2);
    labelled(TxtJbxm, u"经办姓名", 1, row2);
    labelled(TxtRksl, u"入库数量", 2, row2);
    labelled(TxtRkje, u"入库金额", 3, row2);
    TxtSply = MakeTextBox(this, "TxtSply", 30, QStringLiteral("最多输入30位汉字"));
    PlaceTwips(MakeLabel(this, QStringLiteral("Label%1").arg(++labelNumber), QStringLiteral("入库说明"),
                         Qt::AlignRight | Qt::AlignVCenter, TxtSply),
               120, row3, labelWidth, h);
    // The box runs from 120+780 = 900, just after its label, to 900+8595 = 9495, the grid's right
    // edge.
    PlaceTwips(TxtSply, 120 + labelWidth + 60, row3, 9375 - labelWidth - 60, h);
    TxtSply->setFont(SongFont());

    constexpr int buttonTop = 5040, buttonHeight = 510;
    CmdSave = PlaceTwips(MakeButton(this, "CmdSave", QStringLiteral("保存(&S)")), 412, buttonTop, 2205, buttonHeight);
    CmdQcls = PlaceTwips(MakeButton(this, "CmdQcls", QStringLiteral("清屏(&Q)")), 2617, buttonTop, 2200, buttonHeight);
    CmdHelp = PlaceTwips(MakeButton(this, "CmdHelp", QStringLiteral("操作说明(&H)")), 4817, buttonTop, 2200, buttonHeight);
    CmdExit = PlaceTwips(MakeButton(this, "CmdExit", QStringLiteral("退出(&T)")), 7017, buttonTop, 2200, buttonHeight);

    Data1 = new DataControl(QStringLiteral("Data1"), this);
    Data2 = new DataControl(QStringLiteral("Data2"), this);
    Data3 = new DataControl(QStringLiteral("Data3"), this);

    // The tab order follows this list rather than creation order: the read-only name boxes, the
    // grid and the source text come after the buttons.
    QWidget* previous = nullptr;
    for (QWidget* w : std::initializer_list<QWidget*>{TxtRksj, CboDdhm, CboHwbm, CboJbbm, TxtRksl, TxtRkje, CmdSave,
                                                      CmdQcls, CmdHelp, CmdExit, TxtJbxm, MSFGrid, TxtHWmc, TxtSply}) {
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }

    // Enter on the order number is handled outside the chain, since an empty number is allowed and
    // skips straight to the goods code.
    enterKeys(CboDdhm, [this] { orderEntered(); });
    // A numeric step refuses text that IsNumeric rejects and otherwise rewrites the box with
    // AmountMask; each step's next is set once the helper returns.
    const auto numeric = [](QWidget* box, const char16_t* message) {
        return EnterStep{.box = box,
                         .checks = {{[box] { return !IsNumeric(Text(box)); }, QString::fromUtf16(message), box}},
                         .then = [box] { SetText(box, Format(CCur(Text(box)), AmountMask)); }};
    };
    EnterStep quantity = numeric(TxtRksl, u"商品入库数量输入错误");
    quantity.next = TxtRkje;
    EnterStep amount = numeric(TxtRkje, u"商品入库金额输入错误");
    amount.next = TxtSply;
    enterChain({
        {.box = CboHwbm,
         .checks = {{[this] { return shorterThan(CboHwbm, 5); }, QStringLiteral("商品编码至少需要输入5位字符"), CboHwbm}},
         .then =
             [this] {
                 // Focus moves on unless the look-up hit a database error: a code not on file
                 // still moves on, because lookUpName returns true.
                 if (lookUpName(CboHwbm, TxtHWmc, QStringLiteral("select hwmc from hw00 where hwbm = ?")))
                     moveTo(CboJbbm);
             }},
        {.box = CboJbbm,
         .checks = {{[this] { return shorterThan(CboJbbm, 5); }, QStringLiteral("业务人员编码至少需要输入5位字符"),
                     CboJbbm}},
         .then =
             [this] {
                 // Whatever the staff member's status: the order lines name who handled them.
                 if (lookUpName(CboJbbm, TxtJbxm, QStringLiteral("select xsmc from xs00 where xsbm = ?")))
                     moveTo(TxtRksl);
             }},
        quantity,
        amount,
        {.box = TxtSply,
         .checks = {{[this] { return shorterThan(TxtSply, 2); }, QStringLiteral("至少需要输入2位汉字"), TxtSply}},
         .next = CmdSave,
         .nextSelection = Selection::none()},
    });

    onClick(CmdSave, [this] { CmdSave_Click(); });
    onClick(CmdQcls, [this] { CmdQcls_Click(); });
    onClick(CmdHelp, [this] { CmdHelp_Click(); });
    onClick(CmdExit, [this] { CmdExit_Click(); });

    setClientSizeTwips(9630, 5775);
}

FrmHwrk::~FrmHwrk() = default;

void FrmHwrk::Form_Load()
{
    PlaceForm(this, Placement(PlaceRef::MainWindow, PlaceSize::Outer, 3));
    DoEvents();
    grid_->setUp();
    // With free merging on columns 2 and 3, equal adjacent goods codes and names share a cell;
    // MsfgridCls turns both columns off while it fills.
    MSFGrid->setMergeCells(FlexGrid::Merge::Free);
    MSFGrid->setMergeCol(2, true);
    MSFGrid->setMergeCol(3, true);
    // Each list gets its field name here, before Qpcls gives it a record source and refreshes it.
    Data1->setListField(CboHwbm, QStringLiteral("hwbm"));
    Data2->setListField(CboJbbm, QStringLiteral("xsbm"));
    Data3->setListField(CboDdhm, QStringLiteral("ddhm"));
    Data1->setSourceTable(QStringLiteral("hw00"));
    Data2->setSourceTable(QStringLiteral("xs00"));
    Data3->setSourceTable(OrderLine::Table);
    Qpcls();
    SetFocus(TxtRksj);
}

// written is empty for a plain clear and holds the tables a save wrote; each list receives it
// through refreshAfterWrite.
void FrmHwrk::Qpcls(const std::optional<QStringList>& written)
{
    TxtRksj->SetValueText(Format(Today(), u"yyyy-m-d"));
    for (QWidget* box : std::initializer_list<QWidget*>{TxtHWmc, TxtJbxm, TxtRksl, TxtRkje})
        SetText(box, QString());
    // The default source is two characters long, so it already meets the TxtSply minimum without
    // any typing.
    SetText(TxtSply, QStringLiteral("进货"));
    try {
        Data1->setRecordSource(Goods);
        Data2->setRecordSource(ActiveStaff);
        Data3->setRecordSource(OpenPurchaseOrders);
        for (DataControl* data : {Data1, Data2, Data3})
            data->refreshAfterWrite(written);
        DoEvents();
    } catch (const RuntimeError& e) {
        // On a database error the function returns early: the code boxes keep their text and the
        // grid is not refilled.
        ShowDbError(e, DbErrorBox::A);
        SetPointer(Pointer::Arrow);
        return;
    }
    // The code boxes are cleared only after the lists reloaded without error.
    for (QWidget* box : std::initializer_list<QWidget*>{CboHwbm, CboJbbm, CboDdhm})
        SetText(box, QString());
    MsfgridCls();
    SetPointer(Pointer::Arrow);
}

void FrmHwrk::MsfgridCls()
{
    try {
        const QDate today = Today();
        // The stock-ins run from day 1 of today's month with no upper bound, so later-dated
        // stock-ins show too.
        auto [db, rs] = OpenSavedQuery({MonthStockIns, {QDate(today.year(), today.month(), 1)}});
        // An empty month clears the grid and returns before the merge columns are toggled, so they
        // stay on.
        if (rs.recordCount() == 0) {
            grid_->clear();
            return;
        }
        MSFGrid->setMergeCol(2, false);
        MSFGrid->setMergeCol(3, false);
        grid_->fill(QueryResult::read(rs));
        rs.close();
        db.close();
        DoEvents();
        MSFGrid->setMergeCol(2, true);
        MSFGrid->setMergeCol(3, true);
    } catch (const RuntimeError& e) {
        ShowDbError(e, DbErrorBox::A);
    }
}

void FrmHwrk::orderEntered()
{
    // The trimmed number is written back, so the saved query and the later checks all see the same
    // text.
    const QString order = Trim(Text(CboDdhm));
    SetText(CboDdhm, order);
    // An empty number is a stock-in without an order: go on to the goods code and leave the lists
    // as they are.
    if (order.isEmpty()) {
        moveTo(CboHwbm);
        return;
    }
    if (Len(order) < 5) {
        reject(CboDdhm, QStringLiteral("订单号码至少需要输入5位字符"), Info);
        return;
    }
    // TcNr narrows the goods and staff lists to the order's open lines, and the goods code is then
    // cleared for a choice from them. When the order has no open line, TcNr clears the number, yet
    // focus still goes to the goods code.
    TcNr();
    SetText(CboHwbm, QString());
    SetFocus(CboHwbm);
}

void FrmHwrk::TcNr()
{
    try {
        // The saved queries come purged, so "000" is created fresh with this order number as its
        // parameter.
        dao::Database db = OpenCleared();
        db.createQueryDef(QStringLiteral("000"), OrderLines, {Trim(Text(CboDdhm))});
        // Like the lists, the test reads only the codes, never the open quantity.
        dao::Recordset rs = db.openRecordset(QStringLiteral("000"), {}, {QStringLiteral("hwbm")});
        // With no open line, the number is cleared and the lists keep their earlier sources.
        if (rs.recordCount() == 0) {
            MsgBox(QStringLiteral("没有此货物采购信息"), Info, QString());
            SetText(CboDdhm, QString());
            return;
        }
        // The lists read the saved query with the order number it was stored with, and keep
        // those lines while later look-ups replace it.
        Data1->setRecordSource(QStringLiteral("000"));
        Data2->setRecordSource(QStringLiteral("000"));
        Data1->refresh();
        Data2->refresh();
        rs.close();
        db.close();
        DoEvents();
    } catch (const RuntimeError& e) {
        ShowDbError(e, DbErrorBox::A);
    }
}

// Returns false only on a database error, after showing it; both callers move focus only on true.
bool FrmHwrk::lookUpName(QWidget* codeBox, QWidget* nameBox, const QString& statement)
{
    try {
        dao::Recordset rs = RunSavedQuery({statement, {Trim(Text(codeBox))}});
        // A code not on file leaves the name as it was: the input check refuses the pair later.
        if (rs.recordCount() > 0)
            SetText(nameBox, Trim(rs.value(0).textOrEmpty()));
        return true;
    } catch (const RuntimeError& e) {
        ShowDbError(e, DbErrorBox::A);
        SetPointer(Pointer::Arrow);
        return false;
    }
}

void FrmHwrk::SrnrJy()
{
    // Jybl starts at 1 and is set to 0 only on the last line, so every early return leaves the
    // save refused.
    Jybl = 1;
    for (QWidget* box : std::initializer_list<QWidget*>{TxtSply, CboDdhm, CboHwbm, CboJbbm, TxtRksl, TxtRkje})
        SetText(box, Trim(Text(box)));
    // Goods and staff codes must be 5 to 20 characters long; an order number may be empty or 5 to
    // 15 characters, but not 1 to 4. The names must be filled and both amounts numeric.
    const std::vector<EntryCheck> checks = {
        {[this] { return shorterThan(CboHwbm, 5); }, QStringLiteral("货物编码至少需要输入5位字符"), CboHwbm, Selection::first(5)},
        {[this] { return longerThan(CboHwbm, CodeLength); }, QStringLiteral("货物编码输入不能超过20位字符"),
         CboHwbm, Selection::first(CodeLength)},
        {[this] { return shorterThan(CboJbbm, 5); }, QStringLiteral("经办人员编码至少需要输入5位字符"), CboJbbm, Selection::first(5)},
        {[this] { return longerThan(CboJbbm, CodeLength); }, QStringLiteral("经办人员编码输入不能超过20位字符"),
         CboJbbm, Selection::first(CodeLength)},
        {[this] { return !Text(CboDdhm).isEmpty() && shorterThan(CboDdhm, 5); }, QStringLiteral("订单号码至少需要输入5位字符"),
         CboDdhm, Selection::first(5)},
        // The order windows store numbers of at most 15 characters.
        {[this] { return longerThan(CboDdhm, 15); }, QStringLiteral("订单号码输入不能超过15位字符"), CboDdhm, Selection::first(15)},
        {[this] { return Trim(Text(TxtHWmc)).isEmpty(); }, QStringLiteral("商品名称不能为空，在输入入库商品编码后点击回车键"), CboHwbm},
        {[this] { return Trim(Text(TxtJbxm)).isEmpty(); }, QStringLiteral("经办人员姓名不能为空，在输入经办人员编码后点击回车键"), CboJbbm},
        {[this] { return shorterThan(TxtSply, 2); }, QStringLiteral("输入入库商品的来源"), TxtSply, Selection::first(2)},
        {[this] { return !IsNumeric(Text(TxtRksl)); }, QStringLiteral("商品入库数量输入错误"), TxtRksl},
        {[this] { return !IsNumeric(Text(TxtRkje)); }, QStringLiteral("商品入库金额输入错误"), TxtRkje},
    };
    if (!passChecks(checks))
        return;
    // The file takes no empty order number: one blank stands for none.
    if (Text(CboDdhm).isEmpty())
        SetText(CboDdhm, QStringLiteral(" "));
    try {
        // matchesFile throws on database errors; when a code does not match, it shows its own
        // message and returns false.
        if (!matchesFile())
            return;
    } catch (const RuntimeError& e) {
        ShowDbError(e, DbErrorBox::A);
        SetPointer(Pointer::Arrow);
        return;
    }
    Jybl = 0;
}

bool FrmHwrk::matchesFile()
{
    // The order may be the single blank SrnrJy put in for none, hence the trim before looking up
    // an order line.
    const QString order = Text(CboDdhm), goods = Text(CboHwbm), staff = Text(CboJbbm);
    if (!Trim(order).isEmpty()) {
        // The order line must match order, goods and staff together and still be open, so an
        // order's goods entered under another staff code is refused.
        dao::Recordset line = RunSavedQuery(
            {QStringLiteral("select * from hw04 where ddhm = ? and hwbm = ? and xsbm = ? and trim(hwbz) = 'A' "
                            "and trim(czbz) <> 'C'"),
             {order, goods, staff}});
        if (line.recordCount() == 0)
            return reject(CboDdhm, QStringLiteral("货物订单号码输入或选择错误"), Info);
    }
    // The goods code and the name shown for it are checked as a pair, so a code whose shown name
    // differs from its record is refused.
    auto [db, rs] = OpenSavedQuery(CodeAndName(Register::Goods, goods, Text(TxtHWmc)));
    if (rs.recordCount() == 0) {
        rs.close();
        db.close();
        return reject(CboHwbm, QStringLiteral("货物编码名称输入或选择错误"), Info);
    }
    rs.close();
    DoEvents();
    // The staff check reuses the open database and stores its query under "001".
    rs = StoreAndOpen(db, CodeAndName(Register::Staff, staff, Text(TxtJbxm), QStringLiteral("001")));
    const bool found = rs.recordCount() > 0;
    rs.close();
    db.close();
    if (!found)
        return reject(CboJbbm, QStringLiteral("经办人员的姓名编码不符"), Info);
    return true;
}

void FrmHwrk::Post(const Posting& p)
{
    dao::Database db = OpenCleared();
    dao::Transaction together(db);
    StockMovements::AppendMovement(db, {.kind = StockMovements::StockIn,
                                        .date = p.date,
                                        .goods = p.goods,
                                        .order = p.order,
                                        .staff = p.staff,
                                        .summary = p.source,
                                        .quantity = p.quantity,
                                        .amount = p.amount});
    StockMovements::ReceiveStock(db, p.goods, p.quantity, p.amount);
    // CmdSave_Click trims the order, so the single blank standing for none arrives empty here and
    // no line is settled.
    if (!p.order.isEmpty())
        OrderLine::settle(db, p.order, p.goods, p.quantity, p.date);
    together.commit();
}

void FrmHwrk::CmdSave_Click()
{
    SrnrJy();
    if (Jybl == 1)
        return;
    if (!confirm(QStringLiteral("确认吗")))
        return;
    try {
        // The goods and staff codes go in as the boxes hold them, already trimmed by SrnrJy.
        Post({.date = TxtRksj->Value(),
              .order = Trim(Text(CboDdhm)),
              .goods = Text(CboHwbm),
              .staff = Text(CboJbbm),
              .source = Text(TxtSply),
              .quantity = CCur(Text(TxtRksl)),
              .amount = CCur(Text(TxtRkje))});
    } catch (const RuntimeError& e) {
        // Nothing was written: the input stays for another try.
        ShowDbError(e, DbErrorBox::A);
        return;
    }
    // The tables written are passed on so the lists refresh after the write; the date returns to
    // today, and focus goes to the goods code for the next entry.
    Qpcls(QStringList{StockMovements::Table, StockMovements::BalanceTable, OrderLine::Table});
    SetFocus(CboHwbm);
}

void FrmHwrk::CmdQcls_Click()
{
    Qpcls();
    SetFocus(TxtRksj);
}

void FrmHwrk::CmdHelp_Click() { showHelp(QStringLiteral("SPRK")); }

void FrmHwrk::CmdExit_Click()
{
    SetPointer(Pointer::Arrow);
    exitToMenus();
}

}  // namespace ms
