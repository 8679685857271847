/*
 * Runs the member search window. Its boxes serve both as search criteria and as the display of one
 * member's card. CmdFind_Click trims the boxes and searches kh00 with the status as a literal
 * term. Clicking a grid row loads that member's card and points; Enter in the code box, with at
 * least five characters, seeks the same data by index. Qpcls reads no tables: it resets the boxes,
 * the two date ranges and the grid.
 */
#include "queries/members/FrmFdhy.h"

#include "core/Clock.h"
#include "core/Events.h"
#include "core/Values.h"
#include "forms/DbErrorBox.h"
#include "forms/query/Criteria.h"
#include "forms/query/ResultGrid.h"
#include "members/MailLink.h"
#include "queries/members/MemberSearchSheet.h"
#include "store/DbAccess.h"
#include "store/PersonStatus.h"
#include "store/SavedQuery.h"
#include "store/dao/Database.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "widgets/KeyPress.h"
#include "widgets/MemoBox.h"
#include "widgets/MousePointer.h"
#include "widgets/PlaceForm.h"
#include "widgets/TextBox.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace ms {

namespace {

// Shown both for a search with no rows and for a clicked row with no card.
const QString NoneFound = QStringLiteral("没有符合查询条件的内容");

// The six columns of the result, each the trimmed text of its field.
ResultColumns memberColumns()
{
    // Each entry gives caption, width in twips, alignment and result column 0-5, the columns
    // searchStatement selects: khbm, khmc, khxb, khdz, khdh, khma.
    return {
        {QStringLiteral("会员编码"), 1000, '<', 0}, {QStringLiteral("会员名称"), 1000, '<', 1},
        {QStringLiteral("会员性别"), 1000, '<', 2}, {QStringLiteral("会员地址"), 2000, '<', 3},
        {QStringLiteral("联系电话"), 1500, '<', 4}, {QStringLiteral("电子邮箱"), 1500, '<', 5},
    };
}

// kh00 in its stored order, then the member's points.
const QString CardStatement = QStringLiteral(
    "select kh00.khbm, kh00.khmc, kh00.khjc, kh00.khxb, kh00.khbd, kh00.khsf, kh00.khdw, kh00.khdz, kh00.khdh, "
    "kh00.khma, kh00.khrh, kh00.khyz, kh00.khbc, kh00.khzt, kh02.dslj "
    "from kh00 inner join kh02 on kh00.khbm = kh02.khbm where kh00.khbm = ?");

}  // namespace

FrmFdhy::FrmFdhy() : QueryForm(QStringLiteral("FrmFdhy"), Frame::Child)
{
    setCaption(QStringLiteral("会员资料查询浏览"));

    // Three criteria to a row, label and box, then the remarks, the ranges and the status.
    constexpr int h = 330;
    // Criteria rows fall at y = 120, 540, 960, 1380 and 1800, 420 twips apart.
    static constexpr int labelX[] = {120, 2880, 5640};
    static constexpr int boxX[] = {960, 3720, 6480};
    constexpr int boxW = 1800;
    auto labelAt = [this](const char* name, const QString& caption, int col, int y) {
        // Moving the 300-twip label down 15 twips centres it on the 330-twip box: 15 + 300 + 15.
        return PlaceTwips(MakeLabel(this, name, caption), labelX[col], y + 15, 840, 300);
    };
    CboHybm = PlaceTwips(MakeControl<ComboBox>(this, "CboHybm", ComboBox::Style::DropDown), boxX[0], 120, boxW, h);
    CboHybm->setToolTip(QStringLiteral("会员编码需要输入5位以上字符"));
    TxtKhmc = PlaceTwips(MakeTextBox(this, "TxtKhmc", 5, QStringLiteral("输入二位以上汉字")), boxX[1], 120, boxW, h);
    TxtHyjc = PlaceTwips(MakeTextBox(this, "TxtHyjc", 5, QStringLiteral("输入二位以上汉字")), boxX[2], 120, boxW, h);
    // A drop-down list takes only its entries, so the sex is 男, 女 or nothing.
    CboKhxb = PlaceTwips(MakeControl<ComboBox>(this, "CboKhxb", ComboBox::Style::DropDownList), boxX[0], 540, boxW, h);
    TxtSfhm = PlaceTwips(MakeTextBox(this, "TxtSfhm", 20), boxX[1], 540, boxW, h);
    TxtMail = PlaceTwips(MakeTextBox(this, "TxtMail", 50), boxX[2], 540, boxW, h);
    TxtYzbm = PlaceTwips(MakeTextBox(this, "TxtYzbm", 20), boxX[0], 960, boxW, h);
    TxtTele = PlaceTwips(MakeTextBox(this, "TxtTele", 30), boxX[1], 960, boxW, h);
    TxtWork = PlaceTwips(MakeTextBox(this, "TxtWork", 50), boxX[2], 960, boxW, h);
    // The address spans columns 0 and 1: 3720 + 1800 - 960 = 4560 twips.
    TxtKhdz = PlaceTwips(MakeTextBox(this, "TxtKhdz", 50), boxX[0], 1380, boxX[1] + boxW - boxX[0], h);
    // The points label sits in column 2 of the address row and is filled only from kh02.
    LabHyds = PlaceTwips(MakeLabel(this, "LabHyds", QString()), boxX[2], 1395, boxW, 300);
    // The remarks span all three columns: 6480 + 1800 - 960 = 7320 twips, 600 high.
    TxtBcsm = PlaceTwips(MakeControl<MemoBox>(this, "TxtBcsm"), boxX[0], 1800, boxX[2] + boxW - boxX[0], 600);
    labelAt("Label1", QStringLiteral("编号"), 0, 120);
    labelAt("Label2", QStringLiteral("名称"), 1, 120);
    labelAt("Label3", QStringLiteral("简称"), 2, 120);
    labelAt("Label4", QStringLiteral("性别"), 0, 540);
    labelAt("Label5", QStringLiteral("身份证号"), 1, 540);
    labelAt("Label6", QStringLiteral("电子信箱"), 2, 540);
    labelAt("Label7", QStringLiteral("邮政编码"), 0, 960);
    labelAt("Label8", QStringLiteral("电话"), 1, 960);
    labelAt("Label9", QStringLiteral("工作单位"), 2, 960);
    labelAt("Label10", QStringLiteral("通信地址"), 0, 1380);
    labelAt("Label11", QStringLiteral("现有点数"), 2, 1380);
    labelAt("Label12", QStringLiteral("补充说明　"), 0, 1800);

    // The two ranges in their frames, "至" between the pickers.
    auto range = [this](const char* frame, const QString& caption, int x, const char* fromName, const char* toName,
                        const char* toLabel) {
        // Each range frame is 3600 twips wide; its pickers are 1500 wide, at 120 and 1980.
        auto* f = PlaceTwips(MakeControl<QGroupBox>(this, frame, caption), x, 2460, 3600, 720);
        // "至" with the room to read apart from both pickers.
        auto* from = PlaceTwips(MakeControl<DatePicker>(f, fromName), 120, 270, 1500, h);
        // The label fills exactly the 360-twip gap from 1620, where the first picker ends, to
        // 1980, where the second begins.
        PlaceTwips(MakeLabel(f, toLabel, QStringLiteral("至"), Qt::AlignCenter), 1620, 285, 360, 300);
        auto* to = PlaceTwips(MakeControl<DatePicker>(f, toName), 1980, 270, 1500, h);
        return std::tuple{f, from, to};
    };
    std::tie(Frame1, TxtHysr1, TxtHysr2) = range("Frame1", QStringLiteral("会员生日"), 120, "TxtHysr1", "TxtHysr2", "Label13");
    std::tie(Frame2, TxtRhsj1, TxtRhsj2) = range("Frame2", QStringLiteral("入会时间"), 3840, "TxtRhsj1", "TxtRhsj2", "Label14");
    OptHyzc = PlaceTwips(MakeControl<QRadioButton>(this, "OptHyzc", QStringLiteral("正常")), 7560, 2580, 780, 300);
    OptHyzx = PlaceTwips(MakeControl<QRadioButton>(this, "OptHyzx", QStringLiteral("注销")), 7560, 2880, 780, 300);
    // A fresh window searches active members.
    OptHyzc->setChecked(true);

    const std::tuple<QPushButton**, const char*, QString, int> buttons[] = {
        {&CmdFind, "CmdFind", QStringLiteral("查询(&F)"), 1200},
        {&CmdQcls, "CmdQcls", QStringLiteral("清屏(&Q)"), 1200},
        {&CmdHelp, "CmdHelp", QStringLiteral("操作帮助(&H)"), 1400},
        {&CmdExit, "CmdExit", QStringLiteral("退出(&T)"), 1200},
        {&CmdPint, "CmdPint", QStringLiteral("打印会员情况(&Q)"), 1920},
    };
    // Each button starts 120 twips after the last one ends: 360, 1680, 3000, 4520 and 5840, the
    // last ending at 7760.
    int x = 360;
    for (const auto& [target, name, caption, width] : buttons) {
        *target = PlaceTwips(MakeButton(this, name, caption), x, 3330, width, 420);
        x += width + 120;
    }

    MSFGrid = PlaceTwips(MakeControl<FlexGrid>(this, "MSFGrid"), 120, 3900, 8160, 3000);
    results_ = std::make_unique<ResultGrid>(MSFGrid, memberColumns());
    setClientSizeTwips(8400, 7020);

    QWidget* order[] = {CboHybm, TxtKhmc, TxtHyjc, CboKhxb, TxtSfhm, TxtMail, TxtYzbm, TxtTele, TxtWork,
                        TxtKhdz, TxtBcsm, TxtHysr1, TxtHysr2, TxtRhsj1, TxtRhsj2, OptHyzc, OptHyzx,
                        CmdFind, CmdQcls, CmdHelp, CmdExit, CmdPint, MSFGrid};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // The code box is not in the Enter chain; its own key handler looks the member up on Enter.
    onKeyPress(CboHybm, [this](int& k) { CboHybm_KeyPress(k); });
    // TxtKhmc hands over to TxtHyjc with Selection::first(5); the short name is uppercased before
    // focus moves to the sex.
    enterChain({
        {.box = TxtKhmc, .next = TxtHyjc, .nextSelection = Selection::first(5)},
        {.box = TxtHyjc, .then = [this] { SetText(TxtHyjc, UCase(Text(TxtHyjc))); }, .next = CboKhxb},
        {.box = CboKhxb, .next = TxtSfhm},
        {.box = TxtSfhm, .next = TxtMail},
        {.box = TxtMail, .next = TxtYzbm},
        {.box = TxtYzbm, .next = TxtTele},
        {.box = TxtTele, .next = TxtWork},
        {.box = TxtWork, .next = TxtKhdz},
        {.box = TxtKhdz, .next = TxtBcsm},
    });
    // Enter in the remarks goes to 查询.
    enterToButton(TxtBcsm, CmdFind);
    // The filter catches the short name's focus-out so it is uppercased when left by mouse or Tab
    // as well.
    TxtHyjc->installEventFilter(this);

    onClick(CmdFind, [this] { CmdFind_Click(); });
    onClick(CmdQcls, [this] { CmdQcls_Click(); });
    onClick(CmdHelp, [this] { CmdHelp_Click(); });
    onClick(CmdExit, [this] { CmdExit_Click(); });
    onClick(CmdPint, [this] { CmdPint_Click(); });
    onGridClick(MSFGrid, [this] { MSFGrid_Click(); });

    // The mail link is attached to the e-mail box.
    mailLink_ = new MailLink(this, TxtMail);
}

FrmFdhy::~FrmFdhy() = default;

void FrmFdhy::Form_Load()
{
    PlaceForm(this, Placement(PlaceRef::MainWindow, PlaceSize::Outer).fixedTop(120));
    DoEvents();
    results_->setUp(2);
    // Qpcls reads no table here, so it runs unguarded, unlike the goods window's reset.
    Qpcls();
}

void FrmFdhy::Qpcls()
{
    SetText(TxtKhmc, QString());
    CboHybm->Clear();
    CboKhxb->Clear();
    CboKhxb->AddItem(QStringLiteral("男"));
    CboKhxb->AddItem(QStringLiteral("女"));
    // The sex list is rebuilt with no entry chosen, so the sex criterion stays blank.
    CboKhxb->SetListIndex(-1);
    for (QWidget* box : std::initializer_list<QWidget*>{TxtWork, TxtYzbm, TxtBcsm, TxtKhdz, TxtTele, TxtMail,
                                                        TxtSfhm, TxtHyjc})
        SetText(box, QString());
    LabHyds->clear();
    const QString today = Format(Today(), u"yyyy-m-d");
    // Birthdays run from 1 January of the year FirstOfYearBack(60) gives to today; joining dates
    // from 1 January of FirstOfYearBack(2)'s year to today.
    TxtHysr1->SetValueText(QString::number(FirstOfYearBack(60).year()) + QStringLiteral("-1-1"));
    TxtHysr2->SetValueText(today);
    TxtRhsj1->SetValueText(QString::number(FirstOfYearBack(2).year()) + QStringLiteral("-1-1"));
    TxtRhsj2->SetValueText(today);
    // Pending events run before the grid is cleared.
    DoEvents();
    results_->clear();
    SetPointer(Pointer::Arrow);
}

void FrmFdhy::SrnrJy()
{
    // Jybl is 1 while the boxes are rewritten and 0 again once they are done.
    Jybl = 1;
    for (QWidget* box : std::initializer_list<QWidget*>{TxtKhmc, CboHybm, TxtHyjc, TxtTele, TxtMail, TxtKhdz,
                                                        TxtWork, TxtSfhm, TxtYzbm, TxtBcsm})
        SetText(box, box == TxtHyjc ? UCase(Trim(Text(box))) : Trim(Text(box)));
    Jybl = 0;
}

QString FrmFdhy::searchStatement(bool cancelled)
{
    // The status is the statement's one literal; every other value is bound. 注销 finds every
    // status the windows read as cancelled, not "2" alone.
    return QStringLiteral("select khbm, khmc, khxb, khdz, khdh, khma from kh00 "
                          "where khbm like ? and khmc like ? and khjc like ? and khxb like ? and khsf like ? "
                          "and khdw like ? and khdz like ? and khyz like ? and khbc like ? and khma like ? "
                          "and khbd between ? and ? and khrh between ? and ? and ")
           + (cancelled ? CancelledStatusTerm : ActiveStatusTerm) + QStringLiteral(" order by khmc, khxb");
}

dao::Params FrmFdhy::searchValues() const
{
    dao::Params values;
    // The order must match the ten like placeholders: khbm, khmc, khjc, khxb, khsf, khdw, khdz,
    // khyz, khbc, khma.
    for (const QWidget* box : std::initializer_list<const QWidget*>{CboHybm, TxtKhmc, TxtHyjc, CboKhxb, TxtSfhm,
                                                                    TxtWork, TxtKhdz, TxtYzbm, TxtBcsm, TxtMail})
        values.push_back(LikeAround(box));
    // Birthday bounds, then joining bounds, fill the two between pairs, making fourteen values in
    // all.
    for (const dao::Params& range : {DateRange{TxtHysr1, TxtHysr2}.values(), DateRange{TxtRhsj1, TxtRhsj2}.values()})
        values.insert(values.end(), range.begin(), range.end());
    return values;
}

void FrmFdhy::CmdFind_Click()
{
    SrnrJy();
    if (Jybl == 1)
        return;
    // The status term comes from 注销; 正常 and 注销 are the window's only status options.
    RunSearch({.query = {searchStatement(OptHyzx->isChecked()), searchValues()},
               .grid = results_.get(),
               .emptyMessage = NoneFound,
               .emptyFocus = CboHybm,
               .countMessage = [](int n) { return QStringLiteral("搜索到%1条会员内容").arg(n); }});
}

void FrmFdhy::CmdQcls_Click()
{
    Qpcls();
    SetFocus(CboHybm);
}

void FrmFdhy::CmdHelp_Click() { showHelp(QStringLiteral("HYQK2")); }

void FrmFdhy::CmdExit_Click() { exitToMenus(); }

void FrmFdhy::CmdPint_Click()
{
    // The sheet takes the grid's cells as they are, with no extra column.
    exportGrid(CmdPint, *results_,
               {.layout = [](int rows, const FillLabels&) { return MemberSearchSheet::layout(rows); },
                .success = QStringLiteral("生成打印统计表已经存放在“C:\\kvdata\\统计信息中”，请查收"),
                .failure = QStringLiteral("系统链接EXECL发生错误，请关闭系统，重新进入")});
}

// Fields 0 to 13 are read by position in kh00's stored order, so a CardStatement row and a kh00
// table row both fit.
void FrmFdhy::showCard(const dao::Recordset& member, bool withCode, bool upperShortName)
{
    const auto text = [&member](int field) { return member.value(field).textOrEmpty(); };
    if (withCode)
        SetText(CboHybm, text(0));
    SetText(TxtKhmc, text(1));
    SetText(TxtHyjc, upperShortName ? UCase(text(2)) : text(2));
    // A sex the list does not hold selects nothing; the card goes on.
    SetText(CboKhxb, text(3));
    // Both pickers take the member's one date, so a search right after loading a card is narrowed
    // to that exact birthday and joining date.
    DateRange{TxtHysr1, TxtHysr2}.setBoth(member.value(4).toDate());
    SetText(TxtSfhm, text(5));
    SetText(TxtWork, text(6));
    SetText(TxtKhdz, text(7));
    SetText(TxtTele, text(8));
    SetText(TxtMail, text(9));
    DateRange{TxtRhsj1, TxtRhsj2}.setBoth(member.value(10).toDate());
    SetText(TxtYzbm, text(11));
    SetText(TxtBcsm, text(12));
    (Trim(text(13)) == QStringLiteral("1") ? OptHyzc : OptHyzx)->setChecked(true);
}

void FrmFdhy::MSFGrid_Click()
{
    // One row means only the header, so a click on an empty grid or outside the data rows does
    // nothing.
    if (MSFGrid->rows() <= 1 || !MSFGrid->mouseOnDataRow())
        return;
    try {
        const int r = MSFGrid->mouseRow();
        MSFGrid->setRow(r);
        // Column 0 holds the member code, read next through text().
        MSFGrid->setCol(0);
        OpenedQuery card = OpenSavedQuery({CardStatement, {Trim(MSFGrid->text())}});
        DoEvents();
        // The inner join with kh02 means a member without a points row also shows NoneFound here.
        if (card.rs.recordCount() == 0) {
            card.rs.close();
            card.db.close();
            MsgBox(NoneFound, mb::Information, QString());
            return;
        }
        DoEvents();
        showCard(card.rs, true, true);
        // Field 14 is kh02's dslj, the member's points.
        LabHyds->setText(card.rs.value(14).textOrEmpty());
        card.rs.close();
        card.db.close();
        SetFocus(CboHybm);
    } catch (const RuntimeError& e) {
        // The card's own variant of the box, one line break.
        ShowDbError(e, DbErrorBox::B);
    }
}

void FrmFdhy::CboHybm_KeyPress(int& keyAscii)
{
    // Blanks are swallowed, so a code can never be typed with spaces.
    if (keyAscii == key::Blank) {
        keyAscii = 0;
        return;
    }
    // Keys other than Enter pass through unchanged.
    if (!TakeEnter(keyAscii))
        return;
    const QString code = Trim(Text(CboHybm));
    // A code of four characters or fewer is not looked up: "1234" stays put, "12345" is sought.
    if (Len(code) <= 4)
        return;
    // No saved query on this route: the tables are sought by their index.
    dao::Database db = OpenDb();
    // The kh00 lookup seeks on the khbmi index, and kh02 is then sought with the same code.
    dao::Recordset member = db.openTable(QStringLiteral("kh00"));
    member.setIndex(QStringLiteral("khbmi"));
    member.seek(QStringLiteral("="), {code});
    // With no match, the boxes keep what they held.
    if (!member.noMatch())
        showCard(member, false, false);
    member.close();
    dao::Recordset points = db.openTable(QStringLiteral("kh02"));
    points.setIndex(QStringLiteral("khbmi"));
    points.seek(QStringLiteral("="), {code});
    // The points come from field 1 of kh02.
    if (!points.noMatch())
        LabHyds->setText(points.value(1).textOrEmpty());
    // Focus moves to the name box whether or not either seek found the code.
    MoveFocus(TxtKhmc);
    points.close();
    db.close();
}

void FrmFdhy::TxtHyjc_LostFocus()
{
    // A blank short name is left untouched.
    if (!Trim(Text(TxtHyjc)).isEmpty())
        SetText(TxtHyjc, UCase(Text(TxtHyjc)));
}

bool FrmFdhy::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TxtHyjc && event->type() == QEvent::FocusOut)
        guard([this] { TxtHyjc_LostFocus(); });
    // The event is always passed on to the base filter, so the focus-out still reaches the box.
    return QueryForm::eventFilter(watched, event);
}

}  // namespace ms
