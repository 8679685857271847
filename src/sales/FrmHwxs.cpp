/*
 * Runs a member sales window in which a bill of goods lines is built in the grid one Enter at a
 * time and then posted as a whole. The Enter keys pass focus along order number, member, goods
 * code, staff code, price and quantity, and each step checks its own box. At the quantity, SrnrJy
 * runs the text and file checks, and MsfGdAd then appends the line and updates the running total,
 * the points and the funds split. Jybl is shared state: TcHymc and SrnrJy set it to 1 on entry and
 * return it to 0 only when they pass, and callers read it to decide whether to go on. A grid click
 * takes a line back into the boxes and out of the totals. CmdSave_Click hands the grid's lines and
 * foundCode to SalePosting::Post, offers a printed list, and resets through Qpcls.
 */
#include "sales/FrmHwxs.h"

#include "core/Clock.h"
#include "core/Events.h"
#include "core/Values.h"
#include "documents/PrintGrid.h"
#include "documents/PrintXfmx.h"
#include "documents/ShopDetails.h"
#include "forms/DataControl.h"
#include "forms/DbErrorBox.h"
#include "forms/LoginState.h"
#include "goods/OrderLine.h"
#include "members/FrmHylx.h"
#include "sales/FrmHyxf.h"
#include "sales/SaleBill.h"
#include "sales/SaleChecks.h"
#include "sales/SalePosting.h"
#include "store/DbAccess.h"
#include "store/PersonStatus.h"
#include "store/SavedQuery.h"
#include "store/dao/Database.h"
#include "widgets/BusyScope.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "widgets/MousePointer.h"
#include "widgets/PlaceForm.h"
#include "widgets/TextBox.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace ms {

namespace {

constexpr int Info = mb::Information;
constexpr int Question = mb::Question;
// Money mask used for the price, the bill total and the amounts: thousands separators and two
// decimals, so "1234.5" shows as "1,234.50".
constexpr char16_t BoxMask[] = u"###,##0.00";
// Text that Qpcls writes into the amount boxes and the three funds labels, and that each funds
// label starts with.
const QString Zero = QStringLiteral("0.00");

// Record sources for the four lists: active members, open pre-sale orders (hwbz B, czbz not C),
// all pre-sale orders, all goods and active staff.
const QString ActiveMembers = QStringLiteral("select khbm from kh00 where ") + ActiveStatusTerm;
const QString OpenPreSales = QStringLiteral("select ddhm from hw04 where trim(hwbz)='B' and trim(czbz)<>'C'");
// Unlike OpenPreSales, this keeps closed orders as well; resetLists uses it after each added line,
// while Qpcls loads the open-only list.
const QString PreSales = QStringLiteral("select ddhm from hw04 where hwbz='B' ");
const QString Goods = QStringLiteral("select hwbm from hw00 ");
const QString ActiveStaff = QStringLiteral("select xsbm from xs00 where ") + ActiveStatusTerm;

// The client area in twips: the design's height, and a width whose second row shows a price and a
// bill total up to 99,999.99 whole (the design's 11 010 twips show them up to 9,999.99).
constexpr int ClientWidth = 11220, ClientHeight = 8130;

// Grid columns of a bill line.
enum Col { Ddhm = 0, Hwbm, Hwmc, Hwgg, Hwdw, Xssl, Xsdj, Je, Ds, Jbbm, Jbxm, ColCount };

}  // namespace

// Every control is placed in twips. The tab order and the Enter handlers are wired after all
// controls exist, and the client size is set last.
FrmHwxs::FrmHwxs() : EntryForm(QStringLiteral("FrmHwxs"), Frame::Child)
{
    setCaption(QStringLiteral("货物销售"));
    const QFont song = SongFont(10.5);

    // Label1 carries its design index; each caption stands left of its box.
    constexpr int captionToBox = 45;
    // Places a caption labelWidth wide at `left`, right-aligned beside its box, and then the box
    // toBox twips after it, both 330 high; TxtGhsj at 60 gets its caption from 60 to 540 and its
    // box from 585.
    auto labelled = [&](QWidget* box, int index, const char16_t* caption, int left, int top, int labelWidth,
                        int boxWidth, int toBox) {
        PlaceTwips(MakeLabel(this, QStringLiteral("Label1_%1").arg(index), QString::fromUtf16(caption),
                             Qt::AlignRight | Qt::AlignVCenter, box),
                   left, top, labelWidth, 330);
        PlaceTwips(box, left + labelWidth + toBox, top, boxWidth, 330);
        box->setFont(song);
    };
    TxtGhsj = MakeControl<DatePicker>(this, "TxtGhsj");
    TxtGhsj->setToolTip(QStringLiteral("请用鼠标点击日期右侧的上下箭头选择日期"));
    CboDdhm = MakeControl<ComboBox>(this, "CboDdhm", ComboBox::Style::DropDown);
    CboHybm = MakeControl<ComboBox>(this, "CboHybm", ComboBox::Style::DropDown);
    CboHwbm = MakeControl<ComboBox>(this, "CboHwbm", ComboBox::Style::DropDown);
    CboJbbm = MakeControl<ComboBox>(this, "CboJbbm", ComboBox::Style::DropDown);
    TxtXsdj = MakeTextBox(this, "TxtXsdj");
    TxtXssl = MakeTextBox(this, "TxtXssl");
    TxtXslj = MakeTextBox(this, "TxtXslj");
    TxtKhds = MakeTextBox(this, "TxtKhds");
    TxtHymc = MakeTextBox(this, "TxtHymc", 15);
    TxtHWmc = MakeTextBox(this, "TxtHWmc", 15);
    TxtJbxm = MakeTextBox(this, "TxtJbxm", 15);
    // The total, the points and the three names are filled only by code: the look-ups, MsfGdAd and
    // the grid click.
    for (TextBox* box : {TxtXslj, TxtKhds, TxtHymc, TxtHWmc, TxtJbxm})
        box->setReadOnly(true);

    // The two rows of fields left to right, each label right before its box. The code boxes show
    // a code as the shop writes it ("H0000001") whole; the names and amounts take the rest.
    struct Field
    {
        QWidget* box;
        int index;
        const char16_t* caption;
        int labelWidth, boxWidth;
    };
    // Each field starts where the previous box ended plus `gap`. In the first row CboDdhm starts
    // at 60 + 480 + 45 + 1500 + 45 = 2130. The second row ends at 60 + 6 × (720 + 60 + 30) + 6330
    // − 30 = 11220, the client width.
    auto row = [&](int top, int gap, int toBox, std::initializer_list<Field> fields) {
        int left = 60;
        for (const Field& f : fields) {
            labelled(f.box, f.index, f.caption, left, top, f.labelWidth, f.boxWidth, toBox);
            left += f.labelWidth + toBox + f.boxWidth + gap;
        }
    };
    row(120, 45, captionToBox,
        {{TxtGhsj, 5, u"时间", 480, 1500}, {CboDdhm, 9, u"预订编码", 780, 1290}, {CboHybm, 0, u"会员编码", 780, 1290},
         {TxtHymc, 4, u"会员名称", 780, 1200}, {CboHwbm, 3, u"货物编码", 780, 1560}});
    // The second row fills the window's width with its captions as narrow as their text and its
    // boxes as narrow as what they show whole: a staff name of four characters, a price and a bill
    // total up to "99,999.99", a quantity of "99.00" and the goods name's first six characters.
    // The window is as much wider than the design as the two figures take, and the funds frame and
    // the grid with it.
    row(600, 30, 60,
        {{TxtHWmc, 6, u"货物名称", 720, 1365}, {CboJbbm, 8, u"经办编码", 720, 1290}, {TxtJbxm, 10, u"经办姓名", 720, 945},
         {TxtXsdj, 11, u"销售单价", 720, 1050}, {TxtXssl, 1, u"销售数量", 720, 630}, {TxtXslj, 2, u"消费金额", 720, 1050}});

    // The button row starts at 1080, below the second row, whose boxes end at 600 + 330 = 930.
    constexpr int buttonTop = 1080, buttonHeight = 380;
    CmdSave = PlaceTwips(MakeButton(this, "CmdSave", QStringLiteral("收款打印清单(&P)")), 60, buttonTop, 1800, buttonHeight);
    CmdQcls = PlaceTwips(MakeButton(this, "CmdQcls", QStringLiteral("清屏(&Q)")), 1900, buttonTop, 1300, buttonHeight);
    CmdExit = PlaceTwips(MakeButton(this, "CmdExit", QStringLiteral("退出(&T)")), 3240, buttonTop, 1300, buttonHeight);
    CmdLxdl = PlaceTwips(MakeButton(this, "CmdLxdl", QStringLiteral("会员联系(&P)")), 4580, buttonTop, 1500, buttonHeight);
    CmdHelp = PlaceTwips(MakeButton(this, "CmdHelp", QStringLiteral("帮助(&H)")), 6120, buttonTop, 1300, buttonHeight);
    for (QPushButton* button : {CmdSave, CmdQcls, CmdExit, CmdLxdl, CmdHelp})
        button->setFont(song);
    // The points box shares the button row to the right of Help: its caption runs from 7480 and
    // its box from 8365 to 10865, inside the 11220 width.
    labelled(TxtKhds, 7, u"点数累计", 7480, buttonTop + 25, 840, 2500, captionToBox);

    // The frame leaves 60 twips on each side of the client width.
    Frame1 = PlaceTwips(MakeControl<QGroupBox>(this, "Frame1", QStringLiteral("帐户资金情况")), 60, 1560,
                        ClientWidth - 120, 855);
    Frame1->setFont(song);
    // Builds one caption and value pair inside the frame. For LabZjjy at 60 the caption runs from
    // 0 to 1260 and the value from 1290 to 2790, and each value starts as Zero.
    auto funds = [&](int index, const char16_t* caption, const char* name, int left) {
        // Six characters of 10.5 points need 1260 twips; the caption ends where it did.
        PlaceTwips(MakeLabel(Frame1, QStringLiteral("Label2_%1").arg(index), QString::fromUtf16(caption),
                             Qt::AlignRight | Qt::AlignVCenter),
                   left - 60, 360, 1260, 330);
        QLabel* value = PlaceTwips(MakeLabel(Frame1, QString::fromLatin1(name), Zero), left + 1230, 360, 1500, 330);
        value->setFont(song);
        return value;
    };
    LabZjjy = funds(0, u"结余：", "LabZjjy", 60);
    LabZcjy = funds(1, u"支出后结余：", "LabZcjy", 2850);
    LabZjbx = funds(2, u"补现：", "LabZjbx", 5640);
    CmdLsxf = PlaceTwips(MakeButton(Frame1, "CmdLsxf", QStringLiteral("近期消费查询")), 8700, 300, 2000, 420);
    CmdLsxf->setToolTip(QStringLiteral("浏览3个月内会员消费情况"));

    // Like the design's, the grid reaches just past the window's right and bottom edges.
    MSFGrid = PlaceTwips(MakeControl<FlexGrid>(this, "MSFGrid"), 0, 2520, ClientWidth + 30, 5655);
    MSFGrid->setFont(song);

    // Form_Load binds these lists: Data1 to the member codes, Data2 to the order numbers, Data3 to
    // the goods codes and Data4 to the staff codes.
    Data1 = new DataControl(QStringLiteral("Data1"), this);
    Data2 = new DataControl(QStringLiteral("Data2"), this);
    Data3 = new DataControl(QStringLiteral("Data3"), this);
    Data4 = new DataControl(QStringLiteral("Data4"), this);

    // Tab order follows this list, each control linked to the next, so the read-only boxes come
    // after the buttons and the grid.
    QWidget* previous = nullptr;
    for (QWidget* w : std::initializer_list<QWidget*>{TxtGhsj, CboDdhm, CboHybm, CboHwbm, CboJbbm, TxtXsdj, TxtXssl,
                                                      CmdSave, CmdQcls, CmdExit, CmdLxdl, TxtXslj, CmdHelp, CmdLsxf,
                                                      TxtKhds, MSFGrid, TxtHymc, TxtHWmc, TxtJbxm}) {
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }

    // Enter is ignored while a busy scope holds the window, so a key typed during a handler cannot
    // start a second step.
    enterKeys(CboDdhm, [this] { if (!busy()) orderEntered(); });
    enterKeys(CboHybm, [this] { if (!busy()) memberEntered(); });
    // The goods and staff boxes refuse codes shorter than 5 characters and select their first
    // five. Focus moves on only when the look-up did not fail with a file error.
    enterChain({
        {.box = CboHwbm,
         .checks = {EntryCheck::silent([this] { return busy(); }),
                    {[this] { return Len(Text(CboHwbm)) < 5; }, QStringLiteral("商品编码至少需要输入5位字符"), CboHwbm,
                     Selection::first(5)}},
         .then =
             [this] {
                 // A goods code found on file fills in the name and the unit price, the price in
                 // the money mask.
                 if (lookUp(CboHwbm, QStringLiteral("select hwmc,dwdj from hw00 where hwbm=?"), [this](const auto& rs) {
                         SetText(TxtHWmc, Trim(rs.value(0).textOrEmpty()));
                         SetText(TxtXsdj, Format(rs.value(1).toCurrency(), BoxMask));
                     }))
                     moveTo(CboJbbm);
             }},
        {.box = CboJbbm,
         .checks = {EntryCheck::silent([this] { return busy(); }),
                    {[this] { return Len(Text(CboJbbm)) < 5; }, QStringLiteral("业务人员编码至少需要输入5位字符"), CboJbbm,
                     Selection::first(5)}},
         .then =
             [this] {
                 if (lookUp(CboJbbm, QStringLiteral("select xsmc from xs00 where xsbm=?"),
                            [this](const auto& rs) { SetText(TxtJbxm, Trim(rs.value(0).textOrEmpty())); }))
                     moveTo(TxtXsdj);
             }},
    });
    // Price and quantity have their own handlers because each one checks whether the bill is full
    // before anything else.
    enterKeys(TxtXsdj, [this] { if (!busy()) priceEntered(); });
    enterKeys(TxtXssl, [this] { if (!busy()) quantityEntered(); });

    onClick(CmdSave, [this] { CmdSave_Click(); });
    onClick(CmdQcls, [this] { CmdQcls_Click(); });
    onClick(CmdExit, [this] { CmdExit_Click(); });
    onClick(CmdHelp, [this] { CmdHelp_Click(); });
    onClick(CmdLxdl, [this] { CmdLxdl_Click(); });
    onClick(CmdLsxf, [this] { CmdLsxf_Click(); });
    // Grid clicks pass through guard, unlike the buttons, which go through onClick.
    connect(MSFGrid, &FlexGrid::Click, this, [this] { guard([this] { MSFGrid_Click(); }); });

    // The client size is set after all controls are placed, at the widened width.
    setClientSizeTwips(ClientWidth, ClientHeight);
}

void FrmHwxs::Form_Load()
{
    // Placement runs before the grid is set up; the following DoEvents lets it take effect first.
    PlaceForm(this, Placement(PlaceRef::MainWindow, PlaceSize::Inner, 3).whenWide());
    DoEvents();
    MSFGrid->setRows(2);
    // In the format string '<' aligns a column left and '>' right. The headers match the Col enum
    // in order, so Col indexes both the widths and the cells.
    MSFGrid->setFormatString(
        QStringLiteral("<订单号码|<编码|<名称|<规格|<计量单位|>销售数量|>单价|>金额|>增加点数|>经办编码|>经办姓名"));
    const int widths[ColCount] = {1400, 1400, 1400, 1400, 1400, 1400, 1400, 2200, 1400, 1200, 1200};
    for (int c = 0; c < ColCount; ++c)
        MSFGrid->setColWidth(c, widths[c]);
    // Each list is bound to its combo and column here, while its record source is set only in
    // Qpcls, TcNr and resetLists.
    Data1->setListField(CboHybm, QStringLiteral("khbm"));
    Data2->setListField(CboDdhm, QStringLiteral("ddhm"));
    Data3->setListField(CboHwbm, QStringLiteral("hwbm"));
    Data4->setListField(CboJbbm, QStringLiteral("xsbm"));
    Data1->setSourceTable(QStringLiteral("kh00"));
    Data2->setSourceTable(OrderLine::Table);
    Data3->setSourceTable(QStringLiteral("hw00"));
    Data4->setSourceTable(QStringLiteral("xs00"));
    // The lists get their first record sources from the reset.
    Qpcls();
    SetFocus(TxtGhsj);
}

// However the window goes, the menus come back by the user's level.
void FrmHwxs::Form_QueryUnload(bool&, UnloadMode)
{
    DoEvents();
    Moduqarnix::MenuByLevel();
}

void FrmHwxs::Qpcls(const std::optional<QStringList>& written)
{
    // Each reset starts a new bill dated today.
    TxtGhsj->SetValueText(Format(Today(), u"yyyy-m-d"));
    SetText(TxtHymc, QString());
    SetText(TxtHWmc, QString());
    SetText(TxtKhds, QString());
    SetText(TxtXssl, Zero);
    SetText(TxtJbxm, QString());
    SetText(TxtXslj, Zero);
    for (QLabel* label : {LabZjjy, LabZcjy, LabZjbx})
        label->setText(Zero);
    // Clearing foundCode means no member counts as found until TcHymc finds one again.
    foundCode.clear();
    // After a post, `written` tells the lists which tables were written. A file failure is
    // reported and the rest of the reset still runs.
    try {
        Data1->setRecordSource(ActiveMembers);
        Data2->setRecordSource(OpenPreSales);
        Data3->setRecordSource(Goods);
        Data4->setRecordSource(ActiveStaff);
        for (DataControl* data : {Data1, Data2, Data3, Data4})
            data->refreshAfterWrite(written);
    } catch (const RuntimeError& e) {
        ShowDbError(e, DbErrorBox::A);
    }
    // The code boxes are emptied after the lists are reloaded.
    for (QWidget* box : std::initializer_list<QWidget*>{CboJbbm, CboHwbm, CboDdhm, CboHybm})
        SetText(box, QString());
    // Only the header row is left: the bill is empty.
    MSFGrid->setRows(1);
    SetPointer(Pointer::Arrow);
}

bool FrmHwxs::busy() const { return BusyScope::isBusy(this); }

// An empty order number means a sale without an order, and focus goes straight on to the goods. A
// number shorter than 5 characters is refused, and any other number narrows the lists through TcNr
// before focus moves to the member.
void FrmHwxs::orderEntered()
{
    const QString order = Trim(Text(CboDdhm));
    SetText(CboDdhm, order);
    if (order.isEmpty()) {
        moveTo(CboHwbm);
        return;
    }
    if (Len(order) < 5) {
        reject(CboDdhm, QStringLiteral("输入订单号码"), Info);
        return;
    }
    TcNr();
    moveTo(CboHybm);
}

void FrmHwxs::memberEntered()
{
    if (Len(Text(CboHybm)) < 5) {
        reject(CboHybm, QStringLiteral("会员编码至少需要输入5位字符"), Info, Selection::first(5));
        return;
    }
    // A member Enter always starts a new bill, found or not.
    MSFGrid->setRows(1);
    SetText(TxtXslj, Zero);
    LabZcjy->setText(Zero);
    LabZjbx->setText(Zero);
    foundCode.clear();
    TcHymc();
    // TcHymc leaves Jybl at 1 when the member is refused or a file failure is shown; focus then
    // stays on the member box.
    if (Jybl != 1)
        moveTo(CboHwbm);
}

// The grid's rows include the header, so the bill counts as full once it holds MaxLines lines;
// that is, once rows reaches MaxLines + 1. Focus then goes to the save button.
bool FrmHwxs::billFull()
{
    if (MSFGrid->rows() <= MaxLines)
        return false;
    MsgBox(QStringLiteral("会员消费明细帐单已满，请将此\r\n\r\n次帐单款项收迄后，再进行处理"), Info, QString());
    SetFocus(CmdSave);
    return true;
}

void FrmHwxs::priceEntered()
{
    if (billFull())
        return;
    const QString text = Text(TxtXsdj);
    // The price must be numeric and greater than zero, and it is rewritten in the money mask
    // before focus moves to the quantity.
    if (!IsNumeric(text) || Val(text) <= Currency()) {
        reject(TxtXsdj, QStringLiteral("货物销售单价输入错误"), Question);
        return;
    }
    SetText(TxtXsdj, Format(CCur(text), BoxMask));
    moveTo(TxtXssl);
}

void FrmHwxs::quantityEntered()
{
    if (billFull())
        return;
    const QString text = Text(TxtXssl);
    // Only a quantity that is not numeric or is zero is refused here; any other limits are left to
    // SrnrJy.
    if (!IsNumeric(text)) {
        reject(TxtXssl, QStringLiteral("货物销售数量输入错误"), Question);
        return;
    }
    if (Val(text).isZero()) {
        reject(TxtXssl, QStringLiteral("货物销售数量不能为零"), Question);
        return;
    }
    SetText(TxtXssl, Format(CCur(text), BoxMask));
    // A quantity below half a cent reads 0.00 once written out: a line of nothing.
    if (CCur(Text(TxtXssl)).isZero()) {
        reject(TxtXssl, QStringLiteral("货物销售数量不能为零"), Question);
        return;
    }
    // SrnrJy leaves Jybl at 1 after any refusal, which stops the line from being added.
    SrnrJy();
    if (Jybl == 1)
        return;
    // The price may have been changed since its own Enter.
    const QString price = Text(TxtXsdj);
    if (!IsNumeric(price) || Val(price) <= Currency()) {
        reject(TxtXsdj, QStringLiteral("货物销售单价输入错误"), Question);
        return;
    }
    // The quantity passed is the one read back from the formatted box, so the grid and the checks
    // see the same rounded figure.
    MsfGdAd(CCur(Text(TxtXssl)));
}

// Runs `statement` with the trimmed code as its only parameter. It returns false only after
// showing a file failure, so callers move focus only on true.
bool FrmHwxs::lookUp(QWidget* codeBox, const QString& statement,
                     const std::function<void(const dao::Recordset&)>& show)
{
    try {
        dao::Recordset rs = RunSavedQuery({statement, {Trim(Text(codeBox))}});
        // A code not on file leaves the boxes as they were: the line checks refuse it later.
        if (!rs.eof())
            show(rs);
        return true;
    } catch (const RuntimeError& e) {
        ShowDbError(e, DbErrorBox::A);
        return false;
    }
}

void FrmHwxs::TcHymc()
{
    // Jybl is set first so that every early exit leaves the member unconfirmed.
    Jybl = 1;
    try {
        // The file is closed before anything is shown, whether or not the member was found.
        dao::Database db = OpenCleared();
        const auto member = SaleChecks::LookUpMember(db, Trim(Text(CboHybm)));
        db.close();
        if (!member) {
            reject(CboHybm, QStringLiteral("会员编码输入错误"), Info);
            return;
        }
        SetText(TxtHymc, member->name);
        SetText(TxtKhds, member->points);
        LabZjjy->setText(member->balance);
        // foundCode is what the posting receives as the member actually found.
        foundCode = member->code;
    } catch (const RuntimeError& e) {
        ShowDbError(e, DbErrorBox::A);
        SetFocus(CboHybm);
        return;
    }
    Jybl = 0;
}

void FrmHwxs::TcNr()
{
    try {
        dao::Database db = OpenCleared();
        // Stores the open-lines query for the order under the name "000". An order with no open
        // lines returns here and leaves the lists as they were, and focus still moves on to the
        // member.
        dao::Recordset rs = StoreAndOpen(db, QStringLiteral("000"), SaleChecks::OpenOrderLines, {Trim(Text(CboDdhm))});
        if (rs.eof())
            return;
        // The lists keep the order's lines they load, while later look-ups replace "000".
        Data3->setRecordSource(QStringLiteral("000"));
        Data4->setRecordSource(QStringLiteral("000"));
        Data3->refresh();
        Data4->refresh();
        rs.close();
        db.close();
        DoEvents();
        DoEvents();
    } catch (const RuntimeError& e) {
        ShowDbError(e, DbErrorBox::A);
    }
}

void FrmHwxs::SrnrJy()
{
    // Jybl stays 1 unless every check below passes.
    Jybl = 1;
    // The boxes are trimmed in place, so the checks, the grid and the posting all see the same
    // text.
    for (QWidget* box : std::initializer_list<QWidget*>{CboHybm, TxtHymc, CboJbbm, TxtJbxm, CboHwbm, TxtHWmc, TxtXssl,
                                                         CboDdhm})
        SetText(box, Trim(Text(box)));
    // The bill's lines so far are passed as goods and quantity pairs, and SaleBill::QuantityOf
    // reads the figure for this goods code from them.
    QList<SaleBill::Line> bill;
    for (int r = 1; r < MSFGrid->rows(); ++r)
        bill.append({MSFGrid->textMatrix(r, Hwbm), CCur(MSFGrid->textMatrix(r, Xssl))});
    const SaleChecks::Line line{.member = Text(CboHybm),
                                .memberName = Text(TxtHymc),
                                .date = TxtGhsj->Value(),
                                .order = Text(CboDdhm),
                                .goods = Text(CboHwbm),
                                .goodsName = Text(TxtHWmc),
                                .staff = Text(CboJbbm),
                                .staffName = Text(TxtJbxm),
                                .quantity = CCur(Text(TxtXssl)),
                                .inBill = SaleBill::QuantityOf(bill, Text(CboHwbm))};
    // The text checks run first against today's date; the file is opened for CheckFile only when
    // they all pass.
    auto refused = SaleChecks::CheckTexts(line, Today());
    if (!refused) {
        try {
            dao::Database db = OpenCleared();
            refused = SaleChecks::CheckFile(db, line);
        } catch (const RuntimeError& e) {
            ShowDbError(e, DbErrorBox::A);
            SetFocus(TxtXssl);
            return;
        }
    }
    if (refused) {
        using F = SaleChecks::Field;
        // Each refused field takes focus in its own box; any other field lands on the quantity.
        QWidget* box = refused->focus == F::Member ? static_cast<QWidget*>(CboHybm)
                       : refused->focus == F::Date ? static_cast<QWidget*>(TxtGhsj)
                       : refused->focus == F::Order ? static_cast<QWidget*>(CboDdhm)
                       : refused->focus == F::Goods ? static_cast<QWidget*>(CboHwbm)
                       : refused->focus == F::Staff ? static_cast<QWidget*>(CboJbbm)
                                                    : static_cast<QWidget*>(TxtXssl);
        reject(box, refused->message, Info,
               refused->selection == SaleChecks::Selection::FirstFive ? Selection::first(5) : Selection::all());
        return;
    }
    DoEvents();
    Jybl = 0;
}

void FrmHwxs::setSplit()
{
    // FundsSplit compares the bill total with the member's balance; the balance left and the cash
    // to add are shown in money form.
    const SaleBill::Split split = SaleBill::FundsSplit(CCur(Text(TxtXslj)), CCur(LabZjjy->text()));
    LabZcjy->setText(SaleBill::Money(split.left));
    LabZjbx->setText(SaleBill::Money(split.cash));
}

void FrmHwxs::resetLists()
{
    Data3->setRecordSource(Goods);
    Data2->setRecordSource(PreSales);
    Data4->setRecordSource(ActiveStaff);
    for (DataControl* data : {Data2, Data3, Data4})
        data->refresh();
}

// The line's amount and points are worked out before the grid is touched. A file failure,
// including an overflow, is shown with box D and adds nothing.
void FrmHwxs::MsfGdAd(Currency quantity)
{
    QString spec, unit;
    Currency amount, points;
    try {
        dao::Database db = OpenCleared();
        dao::Recordset goods = StoreAndOpen(db, QStringLiteral("000"), QStringLiteral("select * from hw00 where hwbm=?"),
                                            {Trim(Text(CboHwbm))});
        if (goods.eof()) {
            goods.close();
            db.close();
            reject(CboHwbm, QStringLiteral("货物编码错误"), Info);
            return;
        }
        // Fields are read by position: columns 3 and 5 give the spec and the unit, and column 7
        // gives the points per unit.
        spec = Trim(goods.value(3).textOrEmpty());
        unit = Trim(goods.value(5).textOrEmpty());
        const Currency perUnit = goods.value(7).toCurrency();
        goods.close();
        db.close();
        DoEvents();
        // Both are known before the grid is touched: an overflow adds nothing.
        amount = SaleBill::LineValue(CCur(Text(TxtXsdj)), quantity);
        points = SaleBill::LineValue(perUnit, quantity);
        const Currency total = CCur(Text(TxtXslj)) + amount;
        const Currency allPoints = CCur(Text(TxtKhds)) + points;

        // The new line goes at index r, the old row count: after the header and every earlier
        // line.
        const int r = MSFGrid->rows();
        MSFGrid->setRows(r + 1);
        const QString cells[ColCount] = {Trim(Text(CboDdhm)), Trim(Text(CboHwbm)), Trim(Text(TxtHWmc)), spec, unit,
                                         Trim(Text(TxtXssl)), Format(CCur(Text(TxtXsdj)), BoxMask),
                                         SaleBill::Money(amount), points.toString(), Text(CboJbbm), Text(TxtJbxm)};
        for (int c = 0; c < ColCount; ++c)
            MSFGrid->setTextMatrix(r, c, cells[c]);
        SetText(TxtXslj, Format(total, BoxMask));
        SetText(TxtKhds, allPoints.toString());
        setSplit();
        // The line is in the bill: its boxes are emptied before the lists are read again, so
        // that a failure there cannot leave them ready to add the same line twice. The lists
        // keep the typed texts, so the order of the two steps changes nothing else.
        for (QWidget* box : std::initializer_list<QWidget*>{TxtHWmc, TxtJbxm, TxtXssl, CboHwbm, CboJbbm, CboDdhm})
            SetText(box, QString());
        DoEvents();
        resetLists();
    } catch (const RuntimeError& e) {
        ShowDbError(e, DbErrorBox::D);
        return;
    }
    // Focus returns to the goods code, ready for the next line.
    SetFocus(CboHwbm);
}

void FrmHwxs::MSFGrid_Click()
{
    // Clicks on the header, or outside the data rows, are ignored.
    if (busy() || !MSFGrid->mouseOnDataRow())
        return;
    const int row = MSFGrid->mouseRow();
    try {
        SetText(CboDdhm, Trim(MSFGrid->textMatrix(row, Ddhm)));
        SetText(CboHwbm, Trim(MSFGrid->textMatrix(row, Hwbm)));
        SetText(TxtXssl, Trim(MSFGrid->textMatrix(row, Xssl)));
        // The line's amount and points come off the running total and the points box, and the
        // split is worked out again.
        SetText(TxtXslj, SaleBill::Money(CCur(Text(TxtXslj)) - CCur(MSFGrid->textMatrix(row, Je))));
        SetText(TxtKhds, SaleBill::Money(CCur(Text(TxtKhds)) - CCur(MSFGrid->textMatrix(row, Ds))));
        setSplit();
        // Later lines shift up by one and the last row is dropped; with rows 0 to 3, removing row
        // 2 copies row 3 into row 2 and leaves 3 rows. The price and the staff are not restored
        // into the boxes.
        for (int r = row; r + 1 < MSFGrid->rows(); ++r)
            for (int c = 0; c < ColCount; ++c)
                MSFGrid->setTextMatrix(r, c, Trim(MSFGrid->textMatrix(r + 1, c)));
        MSFGrid->setRows(MSFGrid->rows() - 1);
    } catch (const RuntimeError& e) {
        MsgBox(e.description(), Question, QString());
        return;
    }
    moveTo(CboDdhm);
}

void FrmHwxs::CmdSave_Click()
{
    // A grid holding only the header means there is nothing to post.
    if (MSFGrid->rows() <= 1)
        return;
    if (!confirm(QStringLiteral("货物与收款相符吗？")))
        return;
    // The click's busy scope holds the window until the handler ends, the print's wait included;
    // the focus asked last lands then.
    SalePosting::Result result{};
    try {
        // The bill carries the grid's lines together with the total, the points and the funds
        // figures as the window shows them.
        SalePosting::Bill bill{.member = Text(CboHybm),
                               .memberName = Text(TxtHymc),
                               .foundCode = foundCode,
                               .date = TxtGhsj->Value(),
                               .lines = {},
                               .total = CCur(Text(TxtXslj)),
                               .points = CCur(Text(TxtKhds)),
                               .balance = CCur(LabZjjy->text()),
                               .cash = CCur(LabZjbx->text())};
        for (int r = 1; r < MSFGrid->rows(); ++r)
            bill.lines.append({Trim(MSFGrid->textMatrix(r, Ddhm)), Trim(MSFGrid->textMatrix(r, Hwbm)),
                               MSFGrid->textMatrix(r, Hwmc), CCur(MSFGrid->textMatrix(r, Xssl)),
                               CCur(MSFGrid->textMatrix(r, Je)), Trim(MSFGrid->textMatrix(r, Jbbm))});
        result = SalePosting::Post(bill);
    } catch (const RuntimeError& e) {
        // Nothing was written: the bill stays for another try. An amount the file cannot take is
        // told as a line's too-large amount is.
        ShowDbError(e, e.number() == err::Overflow ? DbErrorBox::D : DbErrorBox::A);
        return;
    }
    // With either refusal nothing is reset, so the bill can be corrected and saved again.
    if (result.outcome == SalePosting::Outcome::MemberMismatch) {
        reject(CboHybm, QStringLiteral("会员名称编码不符"), Info);
        return;
    }
    if (result.outcome == SalePosting::Outcome::ShortStock) {
        MsgBox(QStringLiteral("货物“") + result.goodsName + QStringLiteral("”库存结余数量不足以出库"), Info, QString());
        return;
    }
    // Printing is optional and comes after the post. Without shop details a notice is shown
    // instead of the list.
    if (confirm(QStringLiteral("打印销售清单"))) {
        try {
            dao::Database db = OpenDb();
            const std::optional<MemberDocument::Shop> shop = ShopDetails::read(db);
            db.close();
            if (!shop)
                ShopDetails::showMissing();
            else
                PrintXfmx({.saleDate = Format(TxtGhsj->Value(), u"yyyy-m-d"),
                           .memberName = Text(TxtHymc),
                           .bill = *MSFGrid,
                           .billTotal = Text(TxtXslj),
                           .points = Text(TxtKhds),
                           .balanceBefore = LabZjjy->text(),
                           .balanceAfter = LabZcjy->text(),
                           .cashToAdd = LabZjbx->text(),
                           .shop = *shop},
                          CmdSave);
        } catch (const RuntimeError& e) {
            // The bill is posted: the window is reset all the same.
            ShowDbError(e, DbErrorBox::A);
        }
    }
    // The posted tables are passed to the reset so that its lists are read after the write.
    Qpcls(SalePosting::Tables());
    SetFocus(TxtGhsj);
    DoEvents();
}

void FrmHwxs::CmdQcls_Click()
{
    // A reset without `written`: the lists are read again as they stand.
    Qpcls();
    DoEvents();
    SetFocus(TxtGhsj);
}

void FrmHwxs::CmdExit_Click()
{
    SetPointer(Pointer::Arrow);
    exitToMenus();
}

void FrmHwxs::CmdHelp_Click() { showHelp(QStringLiteral("HWXS1")); }

void FrmHwxs::CmdLxdl_Click()
{
    // The contact window needs a member code of at least 5 characters.
    if (Len(Trim(Text(CboHybm))) < 5) {
        MsgBox(QStringLiteral("请先选择会员编码"), Info, QString());
        SetFocus(CboHybm);
        return;
    }
    handOff();
    // FormMode is set before the contact window opens.
    Moduqarnix::FormMode = QStringLiteral("Hylx");
    DoEvents();
    FrmHylx* log = Form::open<FrmHylx>();
    // The contact window's own reset empties its boxes: hand the member over after the show.
    SetText(log->CboHybm, Text(CboHybm));
    SetText(log->TxtHymc, Text(TxtHymc));
    DoEvents();
}

void FrmHwxs::CmdLsxf_Click()
{
    // The history window opens only if the member has sales since FrmHyxf::StartDate of today;
    // otherwise the member box is refused.
    const QString code = Trim(Text(CboHybm));
    if (Len(code) < 5) {
        MsgBox(QStringLiteral("请先选择会员编码"), Info, QString());
        SetFocus(CboHybm);
        return;
    }
    try {
        dao::Database db = OpenCleared();
        dao::Recordset rs = StoreAndOpen(db, QStringLiteral("000"), FrmHyxf::ListStatement + QStringLiteral(" order by d.hwsj,d.hwbm"),
                                         {code, FrmHyxf::StartDate(Today())});
        const bool none = rs.eof();
        rs.close();
        db.close();
        if (none) {
            reject(CboHybm, QStringLiteral("没有此会员近三个月的消费情况"), Info);
            return;
        }
    } catch (const RuntimeError& e) {
        ShowDbError(e, DbErrorBox::B);
        return;
    }
    handOff();
    SetPointer(Pointer::PlainHourglass);
    // The member code is given to the history window after it loads and before it is shown.
    FrmHyxf* recent = Form::load<FrmHyxf>();
    recent->hybm = code;
    recent->showForm();
}

}  // namespace ms
