/*
 * Builds the goods ledger window: a goods code box backed by a data control, three read-only
 * description boxes, a date range, buttons, and a six-column grid with a totals row. A code is
 * looked up only on Enter, and lookedUp_ keeps the result. A search runs only while the box still
 * holds that code and the description boxes are filled. Each search stores the goods name and
 * period as fill labels, which printing later reads back to lay out the sheet.
 */
#include "queries/goods/FrmFdkc.h"

#include "core/Clock.h"
#include "core/Events.h"
#include "core/Values.h"
#include "forms/DataControl.h"
#include "forms/query/Criteria.h"
#include "forms/query/ResultGrid.h"
#include "queries/goods/GoodsLedgerQuery.h"
#include "queries/goods/GoodsLedgerSheet.h"
#include "store/DbAccess.h"
#include "store/dao/Database.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "widgets/KeyPress.h"
#include "widgets/MousePointer.h"
#include "widgets/PlaceForm.h"
#include "widgets/TextBox.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ms {

namespace {

// Shown when no goods item has been looked up, or when the code box no longer holds the one that
// was looked up.
const QString NoGoods = QStringLiteral("在输入正确的商品编码代号后点击回车键，填充商品名称等内容");
const QString ShortCode = QStringLiteral("商品编码至少需要输入五位字符");

// What the export of a ledger names: the goods name as its box showed it and the period.
const QString NameLabel = QStringLiteral("name");
const QString FromLabel = QStringLiteral("from");
const QString ToLabel = QStringLiteral("to");

ResultColumns ledgerColumns()
{
    // Every amount column is 1800 twips wide, right-aligned, formatted as money and summed into
    // the totals row, so the four columns differ only in header and field.
    auto amount = [](const char* header, GoodsLedgerQuery::Column field) {
        return ResultColumn{.header = QString::fromUtf8(header), .widthTwips = 1800, .alignment = '>',
                            .field = field, .format = CellFormat::Money, .total = ColumnTotal::SumStored};
    };
    // The day, with the time where one is stored.
    return {{.header = QStringLiteral("时间"), .widthTwips = 1400, .field = GoodsLedgerQuery::Date,
             .format = CellFormat::GeneralDate},
            {.header = QStringLiteral("商品入出库简述"), .widthTwips = 2600, .field = GoodsLedgerQuery::Summary,
             .format = CellFormat::Text, .total = ColumnTotal::Label, .totalLabel = QStringLiteral("　合计")},
            amount("入库数量", GoodsLedgerQuery::InQuantity),
            amount("入库金额", GoodsLedgerQuery::InAmount),
            amount("出库数量", GoodsLedgerQuery::OutQuantity),
            amount("出库金额", GoodsLedgerQuery::OutAmount)};
}

}  // namespace

FrmFdkc::FrmFdkc() : QueryForm(QStringLiteral("FrmFdkc"), Frame::Child)
{
    setCaption(QStringLiteral("商品出入库明细表浏览"));
    const QFont song = SongFont(10.5);

    // Each entry gives the caption, left and top in twips. The four labels share one control name
    // and are told apart by the Index property, set from their order, 0 to 3.
    const std::tuple<const char*, int, int> labels[] = {
        {"商品编码", 120, 120}, {"商品名称", 120, 600}, {"规格型号", 2760, 120}, {"商品产地", 2760, 600}};
    int index = 0;
    for (const auto& [caption, left, top] : labels) {
        QLabel* label = PlaceTwips(MakeLabel(this, "Label1", QString::fromUtf8(caption)), left, top, 375, 375);
        label->setProperty("Index", index++);
        label->setWordWrap(true);
    }
    CboSpbm = PlaceTwips(MakeControl<ComboBox>(this, "CboSpbm", ComboBox::Style::DropDown), 600, 120, 2055, 360);
    auto shown = [this](const char* name, int left, int top) {
        TextBox* box = PlaceTwips(MakeTextBox(this, name), left, top, 2055, 375);
        box->setReadOnly(true);
        return box;
    };
    TxtSpmc = shown("TxtSpmc", 600, 600);
    TxtSpgg = shown("TxtSpgg", 3120, 120);
    TxtSpcd = shown("TxtSpcd", 3120, 600);
    Frame1 = PlaceTwips(MakeControl<QGroupBox>(this, "Frame1", QStringLiteral("查询期间")), 5280, 0, 3735, 975);
    TxtQssj = PlaceTwips(MakeControl<DatePicker>(Frame1, "TxtQssj"), 120, 360, 1575, 375);
    TxtJzsj = PlaceTwips(MakeControl<DatePicker>(Frame1, "TxtJzsj"), 2040, 360, 1575, 375);
    CmdFind = PlaceTwips(MakeButton(this, "CmdFind", QStringLiteral("查询(&F)")), 9120, 120, 1335, 375);
    CmdPint = PlaceTwips(MakeButton(this, "CmdPint", QStringLiteral("打印(&P)")), 10560, 120, 1335, 375);
    CmdHelp = PlaceTwips(MakeButton(this, "CmdHelp", QStringLiteral("操作说明")), 10560, 600, 1335, 375);
    CmdExit = PlaceTwips(MakeButton(this, "CmdExit", QStringLiteral("退出(&T)")), 9120, 600, 1335, 375);
    auto* line = PlaceTwips(MakeControl<QFrame>(this, "Line1"), 0, 1080, 12000, 15);
    line->setFrameShape(QFrame::HLine);
    MSFGrid = PlaceTwips(MakeControl<FlexGrid>(this, "MSFGrid"), 0, 1200, 12015, 6855);
    for (QWidget* w : std::initializer_list<QWidget*>{CboSpbm, TxtSpmc, TxtSpgg, TxtSpcd, TxtQssj, TxtJzsj, CmdFind,
                                                      CmdPint, CmdHelp, CmdExit, MSFGrid})
        w->setFont(song);
    setClientSizeTwips(12030, 8130);

    Data1 = new DataControl(QStringLiteral("Data1"), this);
    results_ = std::make_unique<ResultGrid>(MSFGrid, ledgerColumns());

    // Consecutive pairs build the tab chain: the code box, the period, the buttons, then the
    // read-only boxes and the grid last.
    QWidget* order[] = {CboSpbm, TxtQssj, TxtJzsj, CmdFind, CmdPint, CmdHelp, CmdExit, TxtSpmc, TxtSpgg, TxtSpcd,
                        MSFGrid};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    onKeyPress(CboSpbm, [this](int& k) { CboSpbm_KeyPress(k); });
    on(CboSpbm, &ComboBox::Click, [this] { CboSpbm_Click(); });
    onClick(CmdFind, [this] { CmdFind_Click(); });
    onClick(CmdPint, [this] { CmdPint_Click(); });
    onClick(CmdHelp, [this] { CmdHelp_Click(); });
    onClick(CmdExit, [this] { CmdExit_Click(); });
}

FrmFdkc::~FrmFdkc() = default;

void FrmFdkc::Form_Load()
{
    PlaceForm(this, Placement(PlaceRef::MainWindow, PlaceSize::Inner).whenWide());
    DoEvents();
    results_->setUp(2);
    // The header keeps the grid's own height; the rows below it are 380 twips.
    MSFGrid->setRowHeight(0, -1);
    // The code box's drop-down list is taken from the hwbm field of the data control's records.
    Data1->setListField(CboSpbm, QStringLiteral("hwbm"));
    guard([this] { Qpcls(); });
    SetPointer(Pointer::Arrow);
}

void FrmFdkc::previousYear()
{
    // The default period is the year before today, as GoodsLedgerQuery computes it, and it is set
    // into both date pickers together.
    const GoodsLedgerQuery::Period period = GoodsLedgerQuery::previousYear(Today());
    DateRange{TxtQssj, TxtJzsj}.set(period.from, period.to);
}

void FrmFdkc::Qpcls()
{
    // The data control reloads every goods record, so the code list shows the table as it is now.
    Data1->setRecordSource(QStringLiteral("select * from hw00 "));
    Data1->refresh();
    // The code, the three boxes, the period and the grid are all reset. lookedUp_ stays as it was,
    // but the empty boxes already block a search.
    SetText(CboSpbm, QString());
    for (TextBox* box : {TxtSpmc, TxtSpcd, TxtSpgg})
        SetText(box, QString());
    previousYear();
    results_->clear();
    SetPointer(Pointer::Arrow);
}

void FrmFdkc::CboSpbm_Click()
{
    // Picking from the list clears what the last lookup filled, so Enter must fill the boxes again
    // before a search is allowed.
    for (TextBox* box : {TxtSpmc, TxtSpcd, TxtSpgg})
        SetText(box, QString());
    previousYear();
    results_->clear();
}

void FrmFdkc::CboSpbm_KeyPress(int& keyAscii)
{
    if (!TakeEnter(keyAscii))
        return;
    const QString code = Trim(Text(CboSpbm));
    // A code needs at least five characters after trimming: 'A1234' passes, while '1234' is
    // rejected with ShortCode.
    if (Len(code) <= 4) {
        reject(CboSpbm, ShortCode, mb::Information);
        return;
    }
    dao::Database db = OpenDb();
    dao::Recordset goods = db.openTable(QStringLiteral("hw00"));
    // The lookup seeks an exact match of the trimmed code on the hwbmi index of hw00.
    goods.setIndex(QStringLiteral("hwbmi"));
    goods.seek(QStringLiteral("="), {code});
    // When nothing matches, the recordset and the database are closed before the rejection, just
    // as on the success path.
    if (goods.noMatch()) {
        goods.close();
        db.close();
        reject(CboSpbm, QStringLiteral("商品编码输入错误"), mb::Information);
        return;
    }
    // The box takes the table's own spelling from field 0, which lookedUp_ keeps; fields 1, 3 and
    // 4 fill the name, specification and origin boxes.
    lookedUp_ = goods.value(0).textOrEmpty();
    SetText(CboSpbm, lookedUp_);
    SetText(TxtSpmc, goods.value(1).textOrEmpty());
    SetText(TxtSpgg, goods.value(3).textOrEmpty());
    SetText(TxtSpcd, goods.value(4).textOrEmpty());
    goods.close();
    db.close();
    SetFocus(TxtQssj);
}

void FrmFdkc::CmdFind_Click()
{
    if (Trim(Text(TxtSpmc)).isEmpty() || Trim(Text(TxtSpcd)).isEmpty() || Trim(Text(TxtSpgg)).isEmpty()) {
        reject(CboSpbm, NoGoods, mb::Information);
        return;
    }
    const QString code = Trim(Text(CboSpbm));
    if (Len(code) <= 4) {
        reject(CboSpbm, ShortCode, mb::Information);
        return;
    }
    // The boxes show the goods item looked up last; a code typed since without Enter is not it.
    if (code.compare(lookedUp_, Qt::CaseInsensitive) != 0) {
        reject(CboSpbm, NoGoods, mb::Information);
        return;
    }
    const QString name = Text(TxtSpmc);
    const QDate from = TxtQssj->Value();
    const QDate to = TxtJzsj->Value();
    // The query uses lookedUp_, not the box text. The name and the ISO dates are stored as labels,
    // so printing lays out the sheet for the search that filled the grid.
    RunSearch({.query = {GoodsLedgerQuery::statement(), GoodsLedgerQuery::params(lookedUp_, from, to)},
               .grid = results_.get(),
               .emptyMessage = name + QStringLiteral(" 没有发生出商品的入出库行为"),
               .hourglass = true,
               .fill = {.totalsRow = true,
                        .labels = {{NameLabel, name},
                                   {FromLabel, from.toString(Qt::ISODate)},
                                   {ToLabel, to.toString(Qt::ISODate)}}},
               .arrowAfterError = true});
}

void FrmFdkc::CmdPint_Click()
{
    exportGrid(CmdPint, *results_,
               {.layout =
                    [](int rows, const FillLabels& labels) {
                        // The labels are read back from the last fill and the dates are parsed
                        // from ISO form, the reverse of what CmdFind_Click stored.
                        return GoodsLedgerSheet::layout(rows, labels.value(NameLabel),
                                                        QDate::fromString(labels.value(FromLabel), Qt::ISODate),
                                                        QDate::fromString(labels.value(ToLabel), Qt::ISODate));
                    },
                .cell = [](const GridContents& contents, const ResultColumns& columns, int row, int column) {
                    return SheetValue::input(GridText(contents, columns, row, column));
                },
                .success = QStringLiteral("生成打印统计表已经存放在“C:\\kvdata\\统计信息中”，请查收"),
                .failure = QStringLiteral("系统链接EXECL发生错误，请关闭系统，重新进入")});
}

void FrmFdkc::CmdHelp_Click() { showHelp(QStringLiteral("HWCK")); }

void FrmFdkc::CmdExit_Click() { exitToMenus(); }

}  // namespace ms
