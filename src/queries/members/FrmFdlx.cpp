/*
 * Builds the contact query window: four text filters, a contact-date period, a contacted or
 * not-contacted choice, four buttons and a five-column result grid. A search reads the kh04 rows
 * joined to their kh00 member. Each text filter is trimmed and passed through LikeAround, the
 * period comes from the two date pickers, and the state condition comes from
 * ContactStateCondition. RunSearch then fills results_ or reports that nothing matched. Clicking a
 * grid row copies that row's code, name, content and result back into the boxes and sets both
 * dates to the row's contact date. Form_Load sets up the grid and then clears the filters through
 * Qpcls.
 */
#include "queries/members/FrmFdlx.h"

#include "core/Clock.h"
#include "core/Events.h"
#include "core/Values.h"
#include "forms/query/Criteria.h"
#include "forms/query/ResultGrid.h"
#include "store/ContactState.h"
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
#include <QRadioButton>

namespace ms {

namespace {

// The result's fields, in the statement's order.
enum Field { Code, Name, Date, Content, Result };

// The contacts of the state chosen, read as every reader reads a contact's state.
QString contacts(bool contacted)
{
    // The placeholders bind in this order: code, name, content, result, the two period ends, then
    // one value inside the state condition. CmdSeek_Click pushes its values in exactly that order
    // and ends with NotYetContacted. Adding or moving a placeholder here means changing that list
    // too. Rows come out grouped by member code and, within a member, by contact date.
    return QStringLiteral("select kh04.khbm, kh00.khmc, kh04.lxsj, kh04.lxnr, kh04.lxqk "
                          "from kh04 inner join kh00 on kh04.khbm = kh00.khbm "
                          "where kh04.khbm like ? and kh00.khmc like ? and kh04.lxnr like ? and kh04.lxqk like ? "
                          "and kh04.lxsj between ? and ? and %1 order by kh04.khbm, kh04.lxsj")
        .arg(ContactStateCondition(QStringLiteral("kh04.lxjg"), contacted));
}

}  // namespace

FrmFdlx::FrmFdlx() : QueryForm(QStringLiteral("FrmFdlx"), Frame::Child)
{
    setCaption(QStringLiteral("与会员联系情况查询浏览"));

    // h is the height shared by every box. Each label is 840 twips wide and starts at the box's x,
    // with the box shifted right by 840. The code box at x 120 therefore starts at 960, and its
    // label sits 15 twips lower so the text lines up vertically.
    constexpr int h = 330;
    const std::tuple<TextBox**, const char*, const char*, QString, int, int, int, int> boxes[] = {
        {&TxtHybm, "TxtHybm", "Label1", QStringLiteral("会员编码"), 20, 120, 120, 1950},  // a whole code
        {&TxtHymc, "TxtHymc", "Label2", QStringLiteral("会员名称"), 8, 3030, 120, 1800},
        {&TxtLxnr, "TxtLxnr", "Label3", QStringLiteral("联系内容"), 200, 120, 540, 4560},
        {&TxtLxqk, "TxtLxqk", "Label4", QStringLiteral("联系结果"), 200, 120, 960, 4560},
    };
    for (const auto& [target, name, label, caption, limit, x, y, width] : boxes) {
        *target = PlaceTwips(MakeTextBox(this, name, limit), x + 840, y, width, h);
        PlaceTwips(MakeLabel(this, label, caption, Qt::AlignLeft | Qt::AlignVCenter, *target), x, y + 15, 840, 300);
    }

    // Both frames sit at x 5760, to the right of the text boxes. The pickers and option buttons
    // are placed relative to their frame, not to the window.
    Frame1 = PlaceTwips(MakeControl<QGroupBox>(this, "Frame1", QStringLiteral("联系时间")), 5760, 60, 3720, 720);
    TxtQssj = PlaceTwips(MakeControl<DatePicker>(Frame1, "TxtQssj"), 120, 270, 1560, h);
    PlaceTwips(MakeLabel(Frame1, "Label5", QStringLiteral("至"), Qt::AlignCenter), 1680, 285, 360, 300);
    TxtJzsj = PlaceTwips(MakeControl<DatePicker>(Frame1, "TxtJzsj"), 2040, 270, 1560, h);
    Frame2 = PlaceTwips(MakeControl<QGroupBox>(this, "Frame2", QStringLiteral("落实情况")), 5760, 840, 3720, 600);
    OptYlx = PlaceTwips(MakeControl<QRadioButton>(Frame2, "OptYlx", QStringLiteral("已联系")), 360, 240, 1200, 300);
    OptWlx = PlaceTwips(MakeControl<QRadioButton>(Frame2, "OptWlx", QStringLiteral("未联系")), 1920, 240, 1200, 300);
    // The contacted state is the default, so a first search without touching the options lists
    // contacts already made.
    OptYlx->setChecked(true);

    const std::tuple<QPushButton**, const char*, QString> buttons[] = {
        {&CmdSeek, "CmdSeek", QStringLiteral("查询(&F)")},
        {&CmdQcls, "CmdQcls", QStringLiteral("清屏(&Q)")},
        {&CmdHelp, "CmdHelp", QStringLiteral("操作帮助(&H)")},
        {&CmdExit, "CmdExit", QStringLiteral("退出(&T)")},
    };
    // The buttons step 1440 wide plus a 480 gap, giving left edges at 960, 2880, 4800 and 6720.
    int x = 960;
    for (const auto& [target, name, caption] : buttons) {
        *target = PlaceTwips(MakeButton(this, name, caption), x, 1560, 1440, 420);
        x += 1440 + 480;
    }

    MSFGrid = PlaceTwips(MakeControl<FlexGrid>(this, "MSFGrid"), 120, 2100, 9360, 4800);
    results_ = std::make_unique<ResultGrid>(
        MSFGrid, ResultColumns{{.header = QStringLiteral("会员编码"), .widthTwips = 1200, .field = Code, .format = CellFormat::Text},
                               {.header = QStringLiteral("会员姓名"), .widthTwips = 1200, .field = Name, .format = CellFormat::Text},
                               {.header = QStringLiteral("联系时间"), .widthTwips = 1200, .field = Date, .format = CellFormat::Date},
                               {.header = QStringLiteral("联系内容"), .widthTwips = 3000, .field = Content, .format = CellFormat::Text},
                               {.header = QStringLiteral("联系结果"), .widthTwips = 2600, .field = Result, .format = CellFormat::Text}});
    setClientSizeTwips(9600, 7020);

    QWidget* order[] = {TxtHybm, TxtHymc, TxtLxnr, TxtLxqk, CmdSeek, CmdQcls, CmdHelp, CmdExit,
                        TxtQssj, TxtJzsj, OptYlx, OptWlx, MSFGrid};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Enter moves along the four text boxes and from the last one to the search button. The date
    // pickers and options are reached only by Tab or mouse.
    enterChain({{.box = TxtHybm, .next = TxtHymc},
                {.box = TxtHymc, .next = TxtLxnr},
                {.box = TxtLxnr, .next = TxtLxqk},
                {.box = TxtLxqk, .next = CmdSeek}});

    onClick(CmdSeek, [this] { CmdSeek_Click(); });
    onClick(CmdQcls, [this] { CmdQcls_Click(); });
    onClick(CmdExit, [this] { CmdExit_Click(); });
    onClick(OptYlx, [this] { OptYlx_Click(); });
    onClick(OptWlx, [this] { OptWlx_Click(); });
    onGridClick(MSFGrid, [this] { MSFGrid_Click(); });
    // CmdHelp is there and does nothing.
}

FrmFdlx::~FrmFdlx() = default;

void FrmFdlx::Form_Load()
{
    // DoEvents lets the placement take effect before the grid is set up and the filters are
    // filled.
    PlaceForm(this, Placement(PlaceRef::MainWindow, PlaceSize::Outer, 9));
    DoEvents();
    results_->setUp(2);
    Qpcls();
}

void FrmFdlx::Qpcls()
{
    const QDate today = Today();
    // The default period runs from today to one month after today.
    DateRange{TxtQssj, TxtJzsj}.set(today, DateAddMonths(today, 1));
    for (TextBox* box : {TxtHybm, TxtHymc, TxtLxnr, TxtLxqk})
        SetText(box, QString());
    results_->clear();
    SetPointer(Pointer::Arrow);
}

void FrmFdlx::CmdSeek_Click()
{
    dao::Params values;
    for (TextBox* box : {TxtHybm, TxtHymc, TxtLxnr, TxtLxqk})
        values.push_back(LikeAround(Trim(Text(box))));
    for (const dao::Value& v : DateRange{TxtQssj, TxtJzsj}.values())
        values.push_back(v);
    values.push_back(NotYetContacted);
    // An empty result shows the message and leaves the grid empty. An hourglass shows during the
    // search, and the arrow pointer comes back after an error.
    RunSearch({.query = {contacts(OptYlx->isChecked()), values},
               .grid = results_.get(),
               .emptyMessage = QStringLiteral("没有符合查询内容的记录"),
               .emptyGridOnEmpty = true,
               .hourglass = true,
               .arrowAfterError = true});
}

void FrmFdlx::CmdQcls_Click()
{
    Qpcls();
    SetFocus(TxtHybm);
}

void FrmFdlx::CmdExit_Click() { exitToMenus(); }

// Both options only send focus back to the code box. Their checked state is read when the search
// runs.
void FrmFdlx::OptYlx_Click() { MoveFocus(TxtHybm); }

void FrmFdlx::OptWlx_Click() { MoveFocus(TxtHybm); }

void FrmFdlx::MSFGrid_Click()
{
    const GridContents* shown = results_->contents();
    // Nothing is copied when there is no result yet, when the grid holds only its header row, or
    // when the click falls outside a data row.
    if (!shown || MSFGrid->rows() <= 1 || !MSFGrid->mouseOnDataRow())
        return;
    // Grid row 0 is the header, so clicking grid row 3 reads result row 2.
    const int row = MSFGrid->mouseRow() - 1;
    const auto text = [&](int field) {
        const dao::Value& v = shown->result.value(row, field);
        return Trim(v.textOrEmpty());
    };
    SetText(TxtHybm, text(Code));
    SetText(TxtHymc, text(Name));
    // Both ends of the period take the row's date, so the period narrows to that single day.
    DateRange{TxtQssj, TxtJzsj}.setBoth(shown->result.value(row, Date).toDate());
    SetText(TxtLxnr, text(Content));
    SetText(TxtLxqk, text(Result));
}

}  // namespace ms
