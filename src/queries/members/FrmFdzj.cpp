/*
 * Shows one member's fund movements over a period. Pressing Enter in the code box stores "000",
 * which nets each member's debits minus credits over every movement in kh03. It then opens "001",
 * which joins that total to the member's name for the one code, and shows the name and balance.
 * Any edit of the code clears both boxes, and the search refuses to run while the name is empty,
 * so a list is always drawn for a code that has just been looked up. A search that finds rows
 * enables printing. The print goes through MemberPrint, which checks code and name, prints the
 * grid with the period, the shop's details and the shown balance, and then resets the window.
 */
#include "queries/members/FrmFdzj.h"

#include "core/Clock.h"
#include "core/Events.h"
#include "core/Values.h"
#include "documents/PrintGrid.h"
#include "documents/PrintZjqk.h"
#include "forms/DataControl.h"
#include "forms/DbErrorBox.h"
#include "forms/query/Criteria.h"
#include "forms/query/ResultGrid.h"
#include "queries/members/MemberPrint.h"
#include "store/CodeAndName.h"
#include "store/PersonStatus.h"
#include "store/SavedQuery.h"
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

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace ms {

namespace {

// Used both on Enter and on search: the trimmed code must have at least five characters, so "1234"
// is refused.
const QString ShortCode = QStringLiteral("会员编码至少需要输入5位字符");
// Shown in the balance box whenever no look-up result holds, including after each reset and each
// edit of the code.
const QString ZeroBalance = QStringLiteral("0.00");

// Every member's balance over all movements, then the one member's name and balance from it.
const QString Balances = QStringLiteral(
    "select h.khbm,sum(z.zjjf-z.zjdf) as zjjy from kh00 h,kh03 z where h.khbm=z.khbm  group by h.khbm ");
// Reads "000" as if it were a table, so "000" must be stored on the same open file before "001" is
// opened, which CboHybm_KeyPress does in that order. Because of the inner join, a member with no
// rows in kh03 has no total in "000" and gets no row here.
const QString MemberBalance =
    QStringLiteral("select h.khmc, z.zjjy from kh00 h inner join 000 z on h.khbm = z.khbm where h.khbm = ?");
// Binds three values in this order: the code, then the first and last day of the period; between
// includes both ends.
const QString Movements = QStringLiteral(
    "select zjsj, zjlx, zjjf, zjdf from kh03 where khbm = ? and zjsj between ? and ? order by zjsj, zjlx");

// The field numbers 0 to 3 follow the select order of Movements; the two amounts are right-aligned
// ('>') money columns 2000 twips wide.
ResultColumns movementColumns()
{
    auto amount = [](const char* header, int field) {
        return ResultColumn{.header = QString::fromUtf8(header), .widthTwips = 2000, .alignment = '>',
                            .field = field, .format = CellFormat::Money};
    };
    return {{.header = QStringLiteral("时间"), .widthTwips = 1600, .field = 0, .format = CellFormat::Date},
            {.header = QStringLiteral("资金变动内容"), .widthTwips = 3600, .field = 1, .format = CellFormat::Text},
            amount("借方", 2), amount("贷方", 3)};
}

}  // namespace

FrmFdzj::FrmFdzj() : QueryForm(QStringLiteral("FrmFdzj"), Frame::Child)
{
    setCaption(QStringLiteral("会员资金变动情况查询浏览"));

    // One height for every single-line box and date picker on the form.
    constexpr int h = 330;
    CboHybm = PlaceTwips(MakeControl<ComboBox>(this, "CboHybm", ComboBox::Style::DropDown), 960, 120, 1800, h);
    PlaceTwips(MakeLabel(this, "Label1", QStringLiteral("会员编码"), Qt::AlignLeft | Qt::AlignVCenter, CboHybm), 120,
               135, 840, 300);
    TxtHymc = PlaceTwips(MakeTextBox(this, "TxtHymc"), 3720, 120, 1680, h);
    TxtHymc->setReadOnly(true);
    TxtHymc->setAlignment(Qt::AlignCenter);
    PlaceTwips(MakeLabel(this, "Label2", QStringLiteral("会员名称"), Qt::AlignLeft | Qt::AlignVCenter, TxtHymc), 2880,
               135, 840, 300);
    Frame1 = PlaceTwips(MakeControl<QGroupBox>(this, "Frame1", QStringLiteral("资金结余")), 5640, 0, 2160, 720);
    TxtZjjy = PlaceTwips(MakeTextBox(Frame1, "TxtZjjy"), 120, 270, 1920, h);
    TxtZjjy->setReadOnly(true);
    TxtZjjy->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Frame2 = PlaceTwips(MakeControl<QGroupBox>(this, "Frame2", QStringLiteral("资金变动期间")), 120, 600, 3840, 720);
    TxtBdsj1 = PlaceTwips(MakeControl<DatePicker>(Frame2, "TxtBdsj1"), 120, 270, 1560, h);
    PlaceTwips(MakeLabel(Frame2, "Label3", QStringLiteral("至"), Qt::AlignCenter), 1680, 285, 480, 300);
    TxtBdsj2 = PlaceTwips(MakeControl<DatePicker>(Frame2, "TxtBdsj2"), 2160, 270, 1560, h);

    const std::tuple<QPushButton**, const char*, QString, int> buttons[] = {
        {&CmdSeek, "CmdSeek", QStringLiteral("查询(&F)"), 1200},
        {&CmdQcls, "CmdQcls", QStringLiteral("清屏(&Q)"), 1200},
        {&CmdPrin, "CmdPrin", QStringLiteral("打印资金明细(&P)"), 1920},
        {&CmdHelp, "CmdHelp", QStringLiteral("操作说明(&H)"), 1440},
        {&CmdExit, "CmdExit", QStringLiteral("退出(&T)"), 1200},
    };
    // The buttons run left to right with a 240-twip gap, each starting where the last one ended:
    // they sit at 600, 2040, 3480 (the wider print button, 1920), 5640 and 7320, ending at 8520,
    // inside the grid's width.
    int x = 600;
    for (const auto& [target, name, caption, width] : buttons) {
        *target = PlaceTwips(MakeButton(this, name, caption), x, 1500, width, 420);
        x += width + 240;
    }

    MSFGrid = PlaceTwips(MakeControl<FlexGrid>(this, "MSFGrid"), 120, 2100, 9360, 4800);
    results_ = std::make_unique<ResultGrid>(MSFGrid, movementColumns());
    Data1 = new DataControl(QStringLiteral("Data1"), this);
    setClientSizeTwips(9600, 7020);

    // Consecutive pairs are chained, so the order is the array's order; the read-only boxes and
    // the grid come last.
    QWidget* order[] = {CboHybm, TxtBdsj1, TxtBdsj2, CmdSeek, CmdQcls, CmdPrin, CmdHelp, CmdExit, TxtHymc, TxtZjjy,
                        MSFGrid};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    onKeyPress(CboHybm, [this](int& k) { CboHybm_KeyPress(k); });
    // A pick from the list clears only the name, which is enough to block the search until Enter
    // looks the member up again.
    on(CboHybm, &ComboBox::Click, [this] { CboHybm_Click(); });
    // Any change to the code text drops the name and balance, so these never describe a code other
    // than the one in the box.
    on(CboHybm, &QComboBox::editTextChanged, [this] { forgetLookUp(); });
    onClick(CmdSeek, [this] { CmdSeek_Click(); });
    onClick(CmdQcls, [this] { CmdQcls_Click(); });
    onClick(CmdPrin, [this] { CmdPrin_Click(); });
    onClick(CmdHelp, [this] { CmdHelp_Click(); });
    onClick(CmdExit, [this] { CmdExit_Click(); });
}

FrmFdzj::~FrmFdzj() = default;

void FrmFdzj::Form_Load()
{
    PlaceForm(this, Placement(PlaceRef::MainWindow, PlaceSize::Inner, 7));
    DoEvents();
    results_->setUp(2);
    // The combo lists the khbm of each row of Data1's record source, which Qpcls sets.
    Data1->setListField(CboHybm, QStringLiteral("khbm"));
    Qpcls();
}

// Returns the window to its empty state: no name, zero balance, a fresh list of codes, an empty
// code, the default period, an empty grid and printing disabled.
void FrmFdzj::Qpcls()
{
    SetText(TxtHymc, QString());
    SetText(TxtZjjy, ZeroBalance);
    // A list that cannot be read stays as it was; the window stays usable.
    guard([this] {
        // Only members matching ActiveStatusTerm are offered in the list.
        Data1->setRecordSource(QStringLiteral("select * from kh00 where ") + ActiveStatusTerm);
        Data1->refresh();
    });
    SetText(CboHybm, QString());
    DateRange{TxtBdsj1, TxtBdsj2}.set(FirstOfYearBack(0), Today());
    results_->clear();
    // Printing stays off until a search lists rows.
    CmdPrin->setEnabled(false);
    SetPointer(Pointer::Arrow);
}

void FrmFdzj::forgetLookUp()
{
    SetText(TxtHymc, QString());
    SetText(TxtZjjy, ZeroBalance);
}

void FrmFdzj::CboHybm_Click() { SetText(TxtHymc, QString()); }

void FrmFdzj::CboHybm_KeyPress(int& keyAscii)
{
    if (!TakeEnter(keyAscii))
        return;
    const QString code = Trim(Text(CboHybm));
    if (Len(code) < 5) {
        reject(CboHybm, ShortCode, mb::Information);
        return;
    }
    try {
        // The file is opened cleared of saved queries, so "000" can be created anew at every
        // look-up.
        dao::Database db = OpenCleared();
        db.createQueryDef(QStringLiteral("000"), Balances);
        // Stores MemberBalance as "001" with the trimmed code bound, and opens it.
        dao::Recordset member = StoreAndOpen(db, QStringLiteral("001"), MemberBalance, {code});
        DoEvents();
        // No row means either the code is unknown or the member has no movements; the one message
        // covers both.
        if (member.recordCount() == 0) {
            member.close();
            db.close();
            reject(CboHybm, QStringLiteral("会员编码输入错误或此会员没有发生存款业务"), mb::Information);
            return;
        }
        const QString name = Trim(member.value(0).textOrEmpty());
        // For example, 12345.6 shows as "12,345.60".
        const QString balance = Format(member.value(1).toCurrency(), u"###,###,##0.00");
        member.close();
        db.close();
        // The name and balance shown belong to the code as it stands now.
        SetText(TxtHymc, name);
        SetText(TxtZjjy, balance);
        // Focus moves to the first day of the period, the next thing to fill in before searching.
        SetFocus(TxtBdsj1);
    } catch (const RuntimeError& e) {
        // On a failure the boxes keep whatever they showed before the Enter.
        ShowDbError(e, DbErrorBox::D);
        SetPointer(Pointer::Arrow);
    }
}

void FrmFdzj::CmdSeek_Click()
{
    // Printing is disabled and the grid emptied before any check, so a refused or failed search
    // leaves nothing from the previous one to print.
    CmdPrin->setEnabled(false);
    results_->clear();
    if (Len(Trim(Text(CboHybm))) < 5) {
        reject(CboHybm, ShortCode, mb::Information, Selection::first(5));
        return;
    }
    // An empty name means there has been no successful look-up since the code was last changed.
    if (Trim(Text(TxtHymc)).isEmpty()) {
        reject(CboHybm, QStringLiteral("选择或输入会员编码后点击回车键输入会员姓名"), mb::Information);
        return;
    }
    // The values follow the placeholders of Movements: the code first, then the two days of the
    // period.
    dao::Params values{Text(CboHybm)};
    for (const dao::Value& v : DateRange{TxtBdsj1, TxtBdsj2}.values())
        values.push_back(v);
    // RunSearch returns the number of rows found; when there are none it shows the empty message
    // and focuses the code box itself.
    const int found = RunSearch({.query = {Movements, values},
                                 .grid = results_.get(),
                                 .emptyMessage = QStringLiteral("此会员没有发生资金变动的行为"),
                                 .emptyFocus = CboHybm,
                                 .hourglass = true,
                                 .errorBox = DbErrorBox::D,
                                 .arrowAfterError = true});
    if (found > 0) {
        CmdPrin->setEnabled(true);
        SetFocus(CmdPrin);
        SetPointer(Pointer::Arrow);
    }
}

void FrmFdzj::CmdPrin_Click()
{
    // A grid with at most one row holds no movement lines.
    if (MSFGrid->rows() <= 1) {
        MsgBox(QStringLiteral("没有需要打印的内容"), mb::Information, QString());
        return;
    }
    const QString name = Text(TxtHymc);
    // The statement finds a row only when the code and name belong to one member in the Members
    // register; MemberPrint refuses the print when there is no row.
    const SavedQuery named = CodeAndName(Register::Members, Text(CboHybm), name);
    MemberPrint{
        .codeBox = CboHybm,
        .memberStatement = named.statement,
        .memberValues = named.values,
        .print =
            [&](const MemberDocument::Shop& shop, const QString&) {
                // The lambda captures by reference, which holds because run() is called within the
                // same expression. The balance is printed as the box shows it, and the gathered
                // text is not used here.
                PrintZjqk(MemberPrint::period(TxtBdsj1->Value(), TxtBdsj2->Value()), *MSFGrid, name, shop.name,
                          shop.taxNumber, shop.address, shop.telephone, shop.bank, shop.account, Text(TxtZjjy),
                          CmdPrin);
            },
        .reset = [this] { Qpcls(); },
        .errorBox = DbErrorBox::D}
        .run();
}

void FrmFdzj::CmdQcls_Click()
{
    // Focus goes to the code box, where a new look-up starts.
    Qpcls();
    SetFocus(CboHybm);
}

void FrmFdzj::CmdHelp_Click() { showHelp(QStringLiteral("HYQK4")); }

void FrmFdzj::CmdExit_Click() { exitToMenus(); }

}  // namespace ms
