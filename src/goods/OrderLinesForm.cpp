/*
 * This is the order-line entry window shared by the purchase and pre-sale windows; Params and the
 * pure virtual counter-party members supply what differs between them. The constructor builds the
 * widgets and two ResultGrid views over the one FlexGrid, setUp lays them out, and Form_Load binds
 * the three lists and resets the window. The Enter steps, SrnrJy and readyToWrite validate the
 * input and leave Jybl at 1 on failure. Save, Edit and Delete then write through OrderLine under
 * the key (order number, goods code), and afterWrite resets the window with hw04 marked as
 * written.
 */
#include "goods/OrderLinesForm.h"

#include "core/Clock.h"
#include "core/Events.h"
#include "core/Values.h"
#include "forms/DataControl.h"
#include "forms/DbErrorBox.h"
#include "forms/query/Criteria.h"
#include "forms/query/ResultGrid.h"
#include "store/CodeAndName.h"
#include "store/PersonStatus.h"
#include "store/SavedQuery.h"
#include "store/dao/Database.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "widgets/MemoBox.h"
#include "widgets/MousePointer.h"
#include "widgets/PlaceForm.h"
#include "widgets/TextBox.h"
#include "widgets/Twips.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace ms {

namespace {

constexpr int Info = mb::Information;
// The grid shows order dates so, and a grid click reads them back the same way.
const QString DateMask = QStringLiteral("yyyy-mm-dd");

const QString Goods = QStringLiteral("select * from hw00");
// This is Data2's source, so the staff list offers only staff whose status passes
// ActiveStatusTerm.
const QString ActiveStaff = QStringLiteral("select * from xs00 where ") + ActiveStatusTerm;

// The six columns of the grid, for the recent lines and for one order's lines.
const QString GridColumns = QStringLiteral(
    "select hw04.ddhm, hw04.khmc, hw04.hwbm, hw00.hwmc, hw04.fssj, hw04.spsl "
    "from hw04 inner join hw00 on hw04.hwbm = hw00.hwbm where hw04.hwbz = ? ");

// The six columns of the window's grid; the quantity as `quantity` writes it.
ResultColumns gridColumns(const std::array<QString, 6>& headers, const std::array<int, 6>& widths,
                          ResultColumn quantity)
{
    ResultColumns columns;
    // The first four columns are left-aligned text, each showing the query field of the same
    // index.
    for (int c = 0; c < 4; ++c)
        columns.push_back({headers[c], widths[c], '<', c, CellFormat::Text});
    columns.push_back({headers[4], widths[4], '<', 4, CellFormat::Date, DateMask});
    // The quantity column takes its header and width from the arrays, so callers pass only its
    // alignment, field and format.
    quantity.header = headers[5];
    quantity.widthTwips = widths[5];
    columns.push_back(std::move(quantity));
    return columns;
}

// The whole text of a line: the order number alone, trimmed or not, goes by its length.
bool shorterThan(const QWidget* box, int length) { return Len(Text(box)) < length; }

}  // namespace

OrderLinesForm::OrderLinesForm(const QString& objectName, Params params)
    : EntryForm(objectName, Frame::Child), params_(std::move(params))
{
    setCaption(params_.caption);

    TxtDdhm = MakeTextBox(this, "TxtDdhm", 15, QStringLiteral("至少输入5位字符"));
    TxtDhsj = MakeControl<DatePicker>(this, "TxtDhsj");
    TxtDgsl = MakeTextBox(this, "TxtDgsl", 0, QStringLiteral("输入阿拉伯数字"));
    CboJbbm = MakeControl<ComboBox>(this, "CboJbbm", ComboBox::Style::DropDown);
    TxtJbxm = MakeTextBox(this, "TxtJbxm");
    CboHwbm = MakeControl<ComboBox>(this, "CboHwbm", ComboBox::Style::DropDown);
    TxtHWmc = MakeTextBox(this, "TxtHWmc");
    // The names are looked up, never typed.
    TxtJbxm->setReadOnly(true);
    TxtHWmc->setReadOnly(true);
    TxtBcsm = MakeControl<MemoBox>(this, "TxtBcsm");

    CmdSave = MakeButton(this, "CmdSave", QStringLiteral("保存(&S)"));
    CmdEdit = MakeButton(this, "CmdEdit", QStringLiteral("修改(&E)"));
    CmdDele = MakeButton(this, "CmdDele", QStringLiteral("删除(&D)"));
    CmdQcls = MakeButton(this, "CmdQcls", QStringLiteral("清屏(&Q)"));
    CmdHelp = MakeButton(this, "CmdHelp", QStringLiteral("操作说明"));
    CmdExit = MakeButton(this, "CmdExit", QStringLiteral("退出(&T)"));

    MSFGrid = MakeControl<FlexGrid>(this, "MSFGrid");
    MSFGrid->setToolTip(params_.gridToolTip);
    // Both views draw into MSFGrid; whichever was filled last decides what the grid shows.
    recent_ = std::make_unique<ResultGrid>(
        MSFGrid, gridColumns(params_.gridHeaders, params_.gridWidths,
                             {.alignment = '>', .field = 5, .format = CellFormat::Quantity, .mask = "#,###,##0.00"}));
    // The lines of one order show their quantities in plain digits.
    orderLines_ = std::make_unique<ResultGrid>(
        MSFGrid, gridColumns(params_.gridHeaders, params_.gridWidths,
                             {.alignment = '>', .format = CellFormat::Function, .show = [](const QueryResult& r, int row) {
                                  return CStr(r.value(row, 5).toCurrency());
                              }}));

    Data1 = new DataControl(QStringLiteral("Data1"), this);
    Data2 = new DataControl(QStringLiteral("Data2"), this);
    Data3 = new DataControl(QStringLiteral("Data3"), this);

    onClick(CmdSave, [this] { CmdSave_Click(); });
    onClick(CmdEdit, [this] { CmdEdit_Click(); });
    onClick(CmdDele, [this] { CmdDele_Click(); });
    onClick(CmdQcls, [this] { CmdQcls_Click(); });
    onClick(CmdHelp, [this] { CmdHelp_Click(); });
    onClick(CmdExit, [this] { CmdExit_Click(); });
    on(MSFGrid, &FlexGrid::Click, [this] { MSFGrid_Click(); });
    // Enter in the remarks box is tied to CmdSave.
    enterToButton(TxtBcsm, CmdSave);
}

OrderLinesForm::~OrderLinesForm() = default;

void OrderLinesForm::setUp(const std::vector<std::vector<Field>>& rows, const std::vector<QWidget*>& tabOrder)
{
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(10, 10, 10, 10);
    page->setSpacing(7);
    int labelNumber = 0;
    constexpr Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    // The inputs (and in some windows the buttons) are set in 宋体; labels keep the window's font.
    const QFont song = SongFont(font().pointSizeF());
    TxtBcsm->setFont(song);
    if (params_.songButtons)
        for (QPushButton* b : {CmdSave, CmdEdit, CmdDele, CmdQcls, CmdHelp, CmdExit})
            b->setFont(song);
    for (const std::vector<Field>& row : rows) {
        auto* line = new QHBoxLayout();
        line->setSpacing(5);
        for (const Field& f : row) {
            // Fields stand apart; the last box ends where the remarks do.
            if (&f != &row.front())
                line->addSpacing(6);
            f.box->setFont(song);
            // Labels are numbered across all rows and then the remarks label, so each gets a
            // distinct object name: Label1, Label2 and so on.
            line->addWidget(MakeLabel(this, QStringLiteral("Label%1").arg(++labelNumber), f.label, left, f.box));
            line->addWidget(f.box, 1);
        }
        page->addLayout(line);
    }
    auto* remarks = new QHBoxLayout();
    remarks->addWidget(
        MakeLabel(this, QStringLiteral("Label%1").arg(++labelNumber), QStringLiteral("补充说明"), left, TxtBcsm), 0,
        Qt::AlignTop);
    remarks->addWidget(TxtBcsm, 1);
    // The remarks box is fixed at 900 twips high; the grid added below it with stretch 1 takes the
    // leftover height.
    TxtBcsm->setFixedHeight(TwipsToPixels(900));
    page->addLayout(remarks);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    for (QPushButton* b : {CmdSave, CmdEdit, CmdDele, CmdQcls, CmdHelp, CmdExit})
        buttons->addWidget(b);
    page->addLayout(buttons);
    page->addWidget(MSFGrid, 1);

    QWidget* previous = nullptr;
    // The tab order is chained pair by pair: {a, b, c} gives a then b, and b then c.
    for (QWidget* w : tabOrder) {
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }
    TxtDhsj->setMinimumWidth(TwipsToPixels(1500));
    // An order number of its fifteen characters and a staff code of ten shown whole.
    TxtDdhm->setMinimumWidth(TwipsToPixels(1500));
    CboJbbm->setMinimumWidth(TwipsToPixels(1440));
    // The names looked up (a staff name of four characters, a goods name of eight) and a quantity
    // of thousands ("1,000.00") shown whole: the boxes without a width of their own would
    // otherwise share what the others leave.
    TxtJbxm->setMinimumWidth(TwipsToPixels(900));
    TxtHWmc->setMinimumWidth(TwipsToPixels(1650));
    TxtDgsl->setMinimumWidth(TwipsToPixels(900));
    setClientSizeTwips(11250, 7200);
}

void OrderLinesForm::Form_Load()
{
    PlaceForm(this, Placement(PlaceRef::MainWindow, PlaceSize::Outer, 3));
    DoEvents();
    // The recent view's columns are set up before the merge mode, and MsfgridCls toggles merging
    // of column 0.
    recent_->setUp();
    MSFGrid->setMergeCells(FlexGrid::Merge::RestrictRows);
    Data1->setSourceTable(QStringLiteral("hw00"));
    Data2->setSourceTable(QStringLiteral("xs00"));
    // The party list's table comes from Params; its record source is set on every reset.
    Data3->setSourceTable(params_.partyListTable);
    // A file that cannot be read still lets the window open, with the error shown.
    guard([this] { Qpcls(); });
}

// No tables are marked as written, which is the plain reset used by Form_Load and Clear.
void OrderLinesForm::Qpcls() { reset(std::nullopt); }

void OrderLinesForm::reset(const std::optional<QStringList>& written)
{
    SetText(TxtDdhm, QString());
    // The order date starts as today.
    TxtDhsj->SetValueText(Format(Today(), u"yyyy-m-d"));
    // partyNameBox() may be null when the counter-party has no name box; null entries are skipped.
    for (QWidget* box : std::initializer_list<QWidget*>{TxtJbxm, TxtHWmc, TxtDgsl, TxtBcsm, partyNameBox()})
        if (box)
            SetText(box, QString());
    Data1->setRecordSource(Goods);
    Data2->setRecordSource(ActiveStaff);
    Data3->setRecordSource(params_.partyListSource);
    // Bound before they are read, the lists read only the field they show.
    Data1->setListField(CboHwbm, QStringLiteral("hwbm"));
    Data2->setListField(CboJbbm, QStringLiteral("xsbm"));
    Data3->setListField(partyBox(), params_.partyListField);
    // After a write, only lists over the written tables are re-read; nullopt means a plain reset.
    for (DataControl* data : {Data1, Data2, Data3})
        data->refreshAfterWrite(written);
    DoEvents();
    // The code boxes are emptied after the lists are refreshed, and the grid then shows the recent
    // lines again.
    for (ComboBox* box : {CboHwbm, CboJbbm, partyBox()})
        SetText(box, QString());
    MsfgridCls();
    SetPointer(Pointer::Arrow);
}

void OrderLinesForm::MsfgridCls()
{
    try {
        // For example, recentMonths 3 puts the cut-off three months before today; lines dated on
        // or after it are listed.
        const QDate cutOff = DateAddMonths(Today(), -params_.recentMonths);
        dao::Recordset rs = RunSavedQuery(
            {GridColumns + QStringLiteral("and hw04.fssj >= ? order by ") + params_.recentOrder, {params_.kind, cutOff}});
        // With no recent lines, the grid keeps what it showed when keepGridWhenNoneRecent is set;
        // otherwise it is emptied.
        if (rs.recordCount() == 0) {
            if (!params_.keepGridWhenNoneRecent)
                recent_->clear();
            return;
        }
        recent_->clear();
        DoEvents();
        // Merging of column 0 is off while the rows are filled and on afterwards, so rows of one
        // order number show the number once.
        MSFGrid->setMergeCol(0, false);
        recent_->fill(QueryResult::read(rs));
        DoEvents();
        MSFGrid->setMergeCol(0, true);
        DoEvents();
    } catch (const RuntimeError& e) {
        // The reset and the writes go on after a grid that could not be read.
        ShowDbError(e, DbErrorBox::A);
    }
}

void OrderLinesForm::MsfgridAdd()
{
    try {
        // Only lines of this window's kind are shown, under the trimmed order number.
        dao::Recordset rs =
            RunSavedQuery({GridColumns + QStringLiteral("and hw04.ddhm = ?"), {params_.kind, Trim(Text(TxtDdhm))}});
        // When nothing matches, the grid keeps what it showed.
        if (rs.recordCount() == 0)
            return;
        DoEvents();
        orderLines_->fill(QueryResult::read(rs));
    } catch (const RuntimeError& e) {
        // Enter goes on to the next box after a grid that could not be read.
        ShowDbError(e, DbErrorBox::A);
    }
}

bool OrderLinesForm::lookUpName(QWidget* codeBox, QWidget* nameBox, const QString& statement,
                                const QString& notFound, bool trimName)
{
    // Jybl is set to 1 before the query, so the not-found and error paths both leave it at 1; only
    // a found name sets it back to 0.
    Jybl = 1;
    try {
        dao::Recordset rs = RunSavedQuery({statement, {Trim(Text(codeBox))}});
        // When the code is not found, reject reports the message with the whole code box selected,
        // and its result is returned.
        if (rs.recordCount() == 0)
            return reject(codeBox, notFound, Info, Selection::all());
        // The name is the first column of the first record found.
        const QString name = rs.value(0).textOrEmpty();
        SetText(nameBox, trimName ? Trim(name) : name);
        Jybl = 0;
        return true;
    } catch (const RuntimeError& e) {
        // The caller reads Jybl and goes on.
        ShowDbError(e, DbErrorBox::A);
        return false;
    }
}

void OrderLinesForm::HwmcAdd()
{
    lookUpName(CboHwbm, TxtHWmc, QStringLiteral("select hwmc from hw00 where hwbm = ?"),
               QStringLiteral("货物编码输入错误"), true);
}

void OrderLinesForm::JbxmAdd()
{
    // Only active staff take new orders.
    lookUpName(CboJbbm, TxtJbxm, QStringLiteral("select xsmc from xs00 where xsbm = ? and ") + ActiveStatusTerm,
               QStringLiteral("业务人员编码输入错误"), true);
}

EntryForm::EnterStep OrderLinesForm::orderStep(QWidget* next, Selection nextSelection)
{
    // The step fails on fewer than five characters; for example "A123" reports and selects the
    // first five characters. A passing order number then lists its lines in the grid.
    return {.box = TxtDdhm,
            .checks = {{[this] { return shorterThan(TxtDdhm, 5); }, QStringLiteral("订单号码至少需要输入5位字符"),
                        TxtDdhm, Selection::first(5)}},
            .then = [this] { MsfgridAdd(); },
            .next = next,
            .nextSelection = nextSelection};
}

EntryForm::EnterStep OrderLinesForm::dateStep()
{
    return {.box = TxtDhsj, .next = TxtDgsl, .swallowEnter = false, .blank = Blank::Keep};
}

std::vector<EntryCheck> OrderLinesForm::quantityChecks()
{
    // Non-numeric text fails the first check before Val runs. For example, "abc" fails the first
    // check, and "0" passes it but fails the second.
    return {
        {[this] { return !IsNumeric(Text(TxtDgsl)); }, QStringLiteral("商品订购数量输入错误"), TxtDgsl},
        // The sign is read from the leading number alone, as the old runtime did.
        {[this] { return Val(Text(TxtDgsl)) <= Currency(); }, QStringLiteral("商品订购数量不能小于或等于零"),
         TxtDgsl},
    };
}

EntryForm::EnterStep OrderLinesForm::quantityStep(QWidget* next)
{
    return {.box = TxtDgsl,
            .checks = quantityChecks(),
            .then = [this] { SetText(TxtDgsl, Format(CCur(Text(TxtDgsl)), u"##,###,##0.00")); },
            .next = next};
}

EntryForm::EnterStep OrderLinesForm::staffStep(QWidget* next)
{
    return {.box = CboJbbm,
            .checks = {{[this] { return shorterThan(CboJbbm, 5); },
                        QStringLiteral("经办人员编码至少需要输入5位字符"), CboJbbm, Selection::first(5)}},
            .then =
                [this, next] {
                    JbxmAdd();
                    // Focus moves on only when the name was found; otherwise reject has left the
                    // code box selected.
                    if (Jybl == 0)
                        moveTo(next);
                }};
}

EntryForm::EnterStep OrderLinesForm::goodsStep(QWidget* next, Selection whenShort)
{
    return {.box = CboHwbm,
            .checks = {EntryCheck::minLength(CboHwbm, 5, QStringLiteral("货物编码至少需要输入5位字符"), whenShort)},
            .then =
                [this, next] {
                    HwmcAdd();
                    if (Jybl == 0)
                        moveTo(next);
                }};
}

void OrderLinesForm::SrnrJy()
{
    // Only the codes, the counter-party box and the quantity are trimmed; the name boxes and
    // remarks keep their text.
    const auto normalise = [this] {
        for (QWidget* box : {static_cast<QWidget*>(TxtDdhm), static_cast<QWidget*>(CboJbbm),
                             static_cast<QWidget*>(CboHwbm), static_cast<QWidget*>(partyBox()),
                             static_cast<QWidget*>(TxtDgsl)})
            SetText(box, Trim(Text(box)));
    };
    // The staff and goods checks test the looked-up name boxes, so a code never confirmed with
    // Enter fails as not entered. The order date may not lie after today.
    std::vector<EntryCheck> checks = {
        EntryCheck::minLength(TxtDdhm, 5, QStringLiteral("输入货物订单号码，货物订单号码至少需要输入5位字符"),
                              Selection::first(5)),
        {[this] { return Trim(Text(TxtJbxm)).isEmpty(); }, QStringLiteral("请输入经办人员编码"), CboJbbm,
         Selection::all(), mb::OkOnly, true},
        {[this] { return Trim(Text(TxtHWmc)).isEmpty(); }, QStringLiteral("请输入货物编码"), CboHwbm,
         Selection::all(), mb::OkOnly, true},
        EntryCheck::minLength(CboJbbm, 5, QStringLiteral("经办人员编码至少需要输入5位字符"), Selection::first(5)),
        EntryCheck::minLength(CboHwbm, 5, QStringLiteral("货物编码至少需要输入5位字符"), Selection::first(5)),
        partyCheck(),
        {[this] { return TxtDhsj->Value() > Today(); }, QStringLiteral("订货时间不能大于今天日期"), TxtDhsj,
         Selection::none()},
    };
    if (params_.codesInInputCheck)
        checks.push_back(EntryCheck::silent([this] { return !codesMatchNames(); }));
    inputCheck(normalise, checks, [this] {
        // The file takes no empty remarks.
        if (Trim(Text(TxtBcsm)).isEmpty())
            SetText(TxtBcsm, QStringLiteral("  "));
    });
}

bool OrderLinesForm::codesMatchNames()
{
    dao::Database db = OpenCleared({}, false);
    const auto found = [&db](const SavedQuery& q) { return StoreAndOpen(db, q).recordCount() > 0; };
    // Goods are tested first, then staff, then the counter-party; the first mismatch ends the
    // test.
    if (!found(CodeAndName(Register::Goods, Text(CboHwbm), Text(TxtHWmc))))
        return reject(CboHwbm, QStringLiteral("货物名称编码不符"), Info);
    // Any status: a line of a staff member who has left still passes.
    if (!found(CodeAndName(Register::Staff, Text(CboJbbm), Text(TxtJbxm), QStringLiteral("001"))))
        return reject(CboJbbm, QStringLiteral("经办人员的姓名编码不符"), Info);
    return partyMatches(db);
}

bool OrderLinesForm::readyToWrite()
{
    // The name boxes keep the last names found while other codes are typed over them, and the
    // quantity may never have seen Enter: neither may reach the file unchecked.
    const bool passed = (params_.codesInInputCheck || codesMatchNames()) && passChecks(quantityChecks());
    // Jybl is set to 1 so callers that read it see the failure.
    if (!passed)
        Jybl = 1;
    return passed;
}

bool OrderLinesForm::movementsKeep(dao::Database& db)
{
    // Movements in hw01 are matched by their order number (hwdd) and goods code, both trimmed.
    dao::Recordset rs = StoreAndOpen(db, QStringLiteral("000"), QStringLiteral("select * from hw01 where hwdd = ? and hwbm = ?"),
                                     {Trim(Text(TxtDdhm)), Trim(Text(CboHwbm))});
    const bool moved = rs.recordCount() > 0;
    rs.close();
    // A line with movements stays on file, and the counter-party window reports why; true tells
    // removeRecord to keep the line.
    if (moved)
        deleteRefusedForMovements();
    else
        DoEvents();
    return moved;
}

EntryForm::NotOwned OrderLinesForm::otherKind(const QString& message) const
{
    const QString own = params_.kind;
    return {[own](const dao::Recordset& line) {
                // Kinds are compared through matches, so a stored "b " counts as pre-sale. own is
                // copied into the predicate.
                return !OrderLine::matches(line.value(OrderLine::Hwbz).textOrEmpty(), own);
            },
            {message, nullptr}};
}

OrderLine::Entry OrderLinesForm::entry() const
{
    // SrnrJy has already trimmed the order number, codes and quantity, and the remarks hold at
    // least two blanks.
    return {.order = Text(TxtDdhm),
            .party = party(),
            .goods = Text(CboHwbm),
            .date = TxtDhsj->Value(),
            .staff = Text(CboJbbm),
            .quantity = CCur(Text(TxtDgsl)),
            .kind = params_.kind,
            .remarks = Text(TxtBcsm)};
}

RecordKey OrderLinesForm::key() const
{
    // The key is the two values of the unique index ddbmi, so any line of that pair is found
    // whatever its kind; otherKind then guards Edit and Delete.
    return {OrderLine::Table, OrderLine::Index, {Text(TxtDdhm), Text(CboHwbm)}};
}

void OrderLinesForm::afterWrite()
{
    // The grid is cut to one row first, so a refresh that keeps the grid on finding nothing recent
    // leaves no old rows behind.
    MSFGrid->setRows(1);
    // Only hw04 was written, so only lists over hw04 are re-read.
    reset(QStringList{OrderLine::Table});
    SetFocus(TxtDdhm);
}

void OrderLinesForm::CmdSave_Click()
{
    if (!confirm(QStringLiteral("确认保存吗？")))
        return;
    try {
        SrnrJy();
        // SrnrJy leaves Jybl at 1 when a check fails, and readyToWrite then tests what the input
        // check did not.
        if (Jybl == 1 || !readyToWrite())
            return;
        const OrderLine::Entry line = entry();
        // A pair already on file is refused with a message that points to CmdEdit.
        if (addRecord(key(), {QStringLiteral("系统中已有此笔采购信息，不能保存，可以修改"), CmdEdit},
                      [&](dao::Recordset& rs) { OrderLine::create(rs, line); }))
            afterWrite();
    } catch (const RuntimeError& e) {
        ShowDbError(e, DbErrorBox::A);
    }
}

void OrderLinesForm::CmdEdit_Click()
{
    if (!confirm(QStringLiteral("修改功能不能修改订单号码、商品编码等内容，确认修改吗？")))
        return;
    try {
        SrnrJy();
        if (Jybl == 1 || !readyToWrite())
            return;
        const OrderLine::Entry line = entry();
        // A missing pair points to CmdSave, and a pair held by a line of the other kind is
        // refused.
        if (changeRecord(key(), {QStringLiteral("系统中没有此笔采购信息，只能保存，不可以修改"), CmdSave},
                         otherKind(QStringLiteral("此订单号码与货物编码已用于其他类别的订单，不能修改")),
                         [&](dao::Recordset& rs) { OrderLine::change(rs, line); }))
            afterWrite();
    } catch (const RuntimeError& e) {
        ShowDbError(e, DbErrorBox::A);
    }
}

void OrderLinesForm::CmdDele_Click()
{
    if (!confirm(QStringLiteral("已经入库的订单内容不能删除，确认删除吗？")))
        return;
    try {
        SrnrJy();
        // Delete skips readyToWrite: codes are compared with names only when codesInInputCheck is
        // set, and the quantity is not tested again.
        if (Jybl == 1)
            return;
        if (removeRecord(key(), {params_.missingForDelete, CmdSave},
                         [this](dao::Database& db) { return movementsKeep(db); },
                         otherKind(QStringLiteral("此订单号码与货物编码已用于其他类别的订单，不能删除"))))
            afterWrite();
    } catch (const RuntimeError& e) {
        ShowDbError(e, DbErrorBox::A);
    }
}

// Grid text is trimmed, so cells padded to their column width read back as plain codes.
QString OrderLinesForm::cell(int row, int col) const { return Trim(MSFGrid->textMatrix(row, col)); }

void OrderLinesForm::MSFGrid_Click()
{
    // Clicks on the header or outside the data rows are ignored.
    if (!MSFGrid->mouseOnDataRow())
        return;
    const int r = MSFGrid->mouseRow();
    MSFGrid->setRow(r);
    const QString order = cell(r, 0), counterParty = cell(r, 1), goods = cell(r, 2);
    SetText(TxtDdhm, order);
    partyFromGrid(counterParty);
    SetText(CboHwbm, goods);
    SetText(TxtHWmc, cell(r, 3));
    TxtDhsj->SetValueText(cell(r, 4));
    // The quantity is reformatted from the grid text before it is shown in the box.
    SetText(TxtDgsl, Format(CCur(cell(r, 5)), u"#,###,###0.00"));

    // The line of that day, whatever time of the day its date holds.
    const QDate day = TxtDhsj->Value();
    // The line is matched by goods, counter-party text, the order day and order number; it brings
    // back the staff code, the staff name and the remarks.
    dao::Recordset rs = RunSavedQuery({QStringLiteral("select hw04.xsbm, xs00.xsmc, hw04.bcsm from hw04 inner join xs00 "
                                                     "on hw04.xsbm = xs00.xsbm where hw04.hwbm = ? and hw04.khmc = ? "
                                                     "and hw04.fssj between ? and ? and hw04.ddhm = ?"),
                                      {goods, counterParty, day, EndOfDay(day), order}});
    // When nothing matches, the boxes keep the values already taken from the grid row.
    if (rs.recordCount() == 0) {
        MsgBox(QStringLiteral("没有符合查询条件的内容"), Info, QString());
        return;
    }
    SetText(CboJbbm, Trim(rs.value(0).textOrEmpty()));
    SetText(TxtJbxm, Trim(rs.value(1).textOrEmpty()));
    const QString remarks = rs.value(2).textOrEmpty();
    // Remarks of blanks only, such as the two blanks written for empty remarks, are shown empty;
    // any other remarks keep their blanks.
    SetText(TxtBcsm, Trim(remarks).isEmpty() ? QString() : remarks);
}

void OrderLinesForm::CmdQcls_Click()
{
    Qpcls();
    SetFocus(TxtDdhm);
}

void OrderLinesForm::CmdHelp_Click() { showHelp(params_.helpKey); }

void OrderLinesForm::CmdExit_Click()
{
    SetPointer(Pointer::Arrow);
    // The pointer is reset before the window returns to the menus.
    exitToMenus();
}

}  // namespace ms
