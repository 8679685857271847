/*
 * Edits the list price and the points per unit of a goods item already in table hw00. Data1 fills
 * the code list from hw00. Clicking a code, or typing at least two characters and pressing Enter,
 * loads that row into the boxes; only the code, price and points boxes take typing. Saving runs
 * SrnrJy, which trims the boxes and checks every field, then writes only columns 6 and 7 of the
 * matching row and clears the form through Qpcls. shownCategory_ remembers what the read-only
 * category box shows, so a pick from its list is undone.
 */
#include "goods/FrmHwds.h"

#include "core/Events.h"
#include "core/Values.h"
#include "forms/DataControl.h"
#include "forms/DbErrorBox.h"
#include "forms/LoginState.h"
#include "goods/FrmSpqk.h"
#include "store/DbAccess.h"
#include "store/SavedQuery.h"
#include "store/dao/Database.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/Focus.h"
#include "widgets/ListBox.h"
#include "widgets/MousePointer.h"
#include "widgets/PlaceForm.h"
#include "widgets/TextBox.h"
#include "widgets/Twips.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ms {

namespace {

// Message styles handed to the checks: Info gives an information box, Ask a question box.
constexpr int Info = mb::Information;
constexpr int Ask = mb::Question;

}  // namespace

// Builds the widgets, lays them out, sets the tab order and the Enter chain, and wires the
// buttons; no data is read until Form_Load.
FrmHwds::FrmHwds() : EntryForm(QStringLiteral("FrmHwds"), Frame::Child)
{
    setCaption(QString());

    Frame1 = MakeControl<QGroupBox>(this, "Frame1", QStringLiteral("货物点数编辑"));

    TxtHwbm = MakeTextBox(Frame1, "TxtHwbm", 20, QStringLiteral("输入二位以上字符"));
    // A code of its twenty characters shown whole.
    TxtHwbm->setMinimumWidth(TwipsToPixels(1950));
    TxtHWmc = MakeTextBox(Frame1, "TxtHWmc", 0, QStringLiteral("输入二位以上汉字"));
    // A goods name of eight characters shown whole, and so the size, unit and points
    // below it: the code list takes only the room the fields leave.
    TxtHWmc->setMinimumWidth(TwipsToPixels(1650));
    CboHwlb = MakeControl<ComboBox>(Frame1, "CboHwlb", ComboBox::Style::DropDown);
    // The category text cannot be typed; the activated handler further down also undoes picks from
    // the list, so the box only ever shows the loaded row's category.
    CboHwlb->lineEdit()->setReadOnly(true);
    TxtHwgg = MakeTextBox(Frame1, "TxtHwgg");
    TxtHwcd = MakeTextBox(Frame1, "TxtHwcd", 0, QStringLiteral("输入二位以上汉字"));
    TxtJldw = MakeTextBox(Frame1, "TxtJldw");
    TxtHwsj = MakeTextBox(Frame1, "TxtHwsj", 50);
    TxtHwds = MakeTextBox(Frame1, "TxtHwds", 50);
    // Only the price and the points are edited here.
    for (TextBox* shown : {TxtHWmc, TxtHwgg, TxtHwcd, TxtJldw})
        shown->setReadOnly(true);
    LisHwbm = MakeControl<ListBox>(Frame1, "LisHwbm");
    for (QWidget* input : std::initializer_list<QWidget*>{TxtHwbm, TxtHWmc, CboHwlb, TxtHwgg, TxtHwcd, TxtJldw,
                                                          TxtHwsj, TxtHwds, LisHwbm})
        input->setFont(SongFont());

    CmdSave = MakeButton(this, "CmdSave", QStringLiteral("保存修改(&B)"));
    CmdQcls = MakeButton(this, "CmdQcls", QStringLiteral("清屏(&Q)"));
    CmdHelp = MakeButton(this, "CmdHelp", QStringLiteral("帮助(&H)"));
    CmdExit = MakeButton(this, "CmdExit", QStringLiteral("退出(&T)"));

    // Data1 gets its record source in Form_Load and again in Qpcls, and feeds the code list
    // through setListField.
    Data1 = new DataControl(QStringLiteral("Data1"), this);

    // Four rows of two fields with their labels, the code list on the right.
    auto* grid = new QGridLayout(Frame1);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(10);
    // Each entry pairs a label text with its box; the loop below places them in this order.
    const std::pair<const char16_t*, QWidget*> fields[] = {
        {u"货物编码", TxtHwbm}, {u"名称", TxtHWmc},     {u"货物类别", CboHwlb}, {u"货物规格", TxtHwgg},
        {u"货物产地", TxtHwcd}, {u"计量单位", TxtJldw}, {u"售价", TxtHwsj},     {u"单位点数", TxtHwds},
    };
    // Field i goes to row i/2, its label to column (i%2)*2 and its box to the column after; for
    // example i = 5 (unit) lands in row 2, label column 2, box column 3.
    for (int i = 0; i < 8; ++i) {
        grid->addWidget(MakeLabel(Frame1, QStringLiteral("Label%1").arg(i + 1), QString::fromUtf16(fields[i].first),
                                  Qt::AlignRight | Qt::AlignVCenter, fields[i].second),
                        i / 2, (i % 2) * 2);
        grid->addWidget(fields[i].second, i / 2, (i % 2) * 2 + 1);
    }
    // Only the two box columns stretch, so the labels keep their natural width when the window
    // grows.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // The code list spans all four field rows in column 4 and keeps at least 110 pixels of width.
    grid->addWidget(LisHwbm, 0, 4, 4, 1);
    grid->setColumnMinimumWidth(4, 110);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    for (QPushButton* b : {CmdSave, CmdQcls, CmdHelp, CmdExit})
        buttons->addWidget(b);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 8, 10, 10);
    outer->addWidget(Frame1, 1);
    outer->addLayout(buttons);

    // Chains setTabOrder over the list in this order: code list, code, price, points, the buttons,
    // and the read-only boxes last.
    QWidget* previous = nullptr;
    for (QWidget* w : std::initializer_list<QWidget*>{LisHwbm, TxtHwbm, TxtHwsj, TxtHwds, CmdSave, CmdQcls, CmdHelp,
                                                      CmdExit, TxtHWmc, CboHwlb, TxtHwgg, TxtHwcd, TxtJldw}) {
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }

    // On Enter, a code of two or more characters runs lookUp. The price must be numeric and above
    // zero, the points numeric and not negative. Accepted points are rewritten through the mask,
    // so 1234.5 shows as 1,234.50, and focus moves to Save with nothing selected.
    enterChain({
        {.box = TxtHwbm,
         .checks = {EntryCheck::minLength(TxtHwbm, 2, QStringLiteral("货物代码不能小于二位字符。"), Selection::all(), Ask)},
         .then = [this] { lookUp(); }},
        // The price is left as typed; the points are written back formatted.
        {.box = TxtHwsj,
         .checks = priceChecks(QStringLiteral("货物售价输入错误"), QStringLiteral("货物售价不能小于或等于零"), Info),
         .next = TxtHwds},
        {.box = TxtHwds,
         .checks = pointsChecks(),
         .then = [this] { TxtHwds->setText(Format(CCur(Text(TxtHwds)), u"###,##0.00")); },
         .next = CmdSave,
         .nextSelection = Selection::none()},
    });

    // The category box only shows: a pick from its list changes nothing.
    on(CboHwlb, &QComboBox::activated, [this] { CboHwlb->SetText(shownCategory_); });
    // A click in the code list loads that code's row, with price and points masked.
    on(LisHwbm, &ListBox::Click, [this] { LisHwbm_Click(); });
    onClick(CmdSave, [this] { CmdSave_Click(); });
    onClick(CmdQcls, [this] { CmdQcls_Click(); });
    onClick(CmdHelp, [this] { CmdHelp_Click(); });
    onClick(CmdExit, [this] { CmdExit_Click(); });

    // The client area is sized in twips, the same unit used for the box widths above.
    setClientSizeTwips(8400, 3300);
}

// Places the window against the main window, lets pending events run, points Data1 at hw00, then
// fills everything through Qpcls inside guard and starts with the focus in the code list.
void FrmHwds::Form_Load()
{
    PlaceForm(this, Placement(PlaceRef::MainWindow, PlaceSize::Outer, 3));
    DoEvents();
    Data1->setRecordSource(QStringLiteral("select * from hw00"));
    // A file that cannot be read leaves the window open with empty lists.
    guard([this] { Qpcls(); });
    SetFocus(LisHwbm);
}

// This handler leaves cancel as it is and rebuilds the menus by level before the window goes.
void FrmHwds::Form_QueryUnload(bool& cancel, UnloadMode mode)
{
    DoEvents();
    Moduqarnix::MenuByLevel();
}

// Two checks on the price box, run in order: text that is not a number fails the first, so "abc"
// gets notNumber; a number of zero or less fails the second, so "0" or "-3" gets notPositive. The
// message texts and style come from the caller, so the Enter chain can use Info while saving uses
// Ask.
std::vector<EntryCheck> FrmHwds::priceChecks(const QString& notNumber, const QString& notPositive, int style)
{
    return {
        {[this] { return !IsNumeric(Text(TxtHwsj)); }, notNumber, TxtHwsj, Selection::all(), style},
        {[this] { return CCur(Text(TxtHwsj)) <= Currency(); }, notPositive, TxtHwsj, Selection::all(), style},
    };
}

// Zero points are accepted and only a negative value is refused; for example "0" passes while "-1"
// gets the second message.
std::vector<EntryCheck> FrmHwds::pointsChecks()
{
    return {
        {[this] { return !IsNumeric(Text(TxtHwds)); }, QStringLiteral("货物点数输入错误"), TxtHwds, Selection::all()},
        {[this] { return CCur(Text(TxtHwds)).isNegative(); }, QStringLiteral("货物点数不能小于零"), TxtHwds,
         Selection::all()},
    };
}

// Resets the form: it empties the descriptive boxes, sets price and points to 0.00, reloads the
// categories from hw00 and requeries Data1 before binding the list to column hwbm. It runs at
// load, after a successful save and from the clear button.
void FrmHwds::Qpcls()
{
    for (QWidget* box : std::initializer_list<QWidget*>{TxtHwbm, TxtHWmc, TxtHwgg, TxtHwcd, TxtJldw})
        SetText(box, QString());
    TxtHwsj->setText(QStringLiteral("0.00"));
    TxtHwds->setText(QStringLiteral("0.00"));
    TxtHwds->setEnabled(true);
    // Cleared so that a later pick in the category list restores an empty box.
    shownCategory_.clear();
    FrmSpqk::FillCategories(CboHwlb);
    Data1->setRecordSource(QStringLiteral("select * from hw00"));
    Data1->refresh();
    Data1->setListField(LisHwbm, QStringLiteral("hwbm"));
}

// Validation before saving; the result is left in Jybl, and CmdSave_Click stops when it is 1. The
// Enter chain accepts a two-character code for look-up, but a save needs at least five.
void FrmHwds::SrnrJy()
{
    const auto normalise = [this] {
        for (QWidget* box : std::initializer_list<QWidget*>{TxtHwbm, TxtHWmc, CboHwlb, TxtJldw, TxtHwsj, TxtHwgg,
                                                            TxtHwcd}) {
            const QString trimmed = Trim(Text(box));
            if (trimmed != Text(box))
                SetText(box, trimmed);
        }
        // Taken after trimming, so the category box's pick handler restores the trimmed text.
        shownCategory_ = Text(CboHwlb);
    };
    // The descriptive boxes are filled only by a look-up: in effect a goods item must be shown.
    std::vector<EntryCheck> checks = {
        EntryCheck::minLength(TxtHWmc, 1, QStringLiteral("输入货物名称"), Selection::none()),
        EntryCheck::minLength(TxtHwbm, 5, QStringLiteral("输入货物编码，货物编码不能少于5位字符"), Selection::first(5)),
        EntryCheck::minLength(CboHwlb, 1, QStringLiteral("输入货物类别"), Selection::none()),
        EntryCheck::minLength(TxtHwgg, 1, QStringLiteral("输入货物规格"), Selection::all()),
        EntryCheck::minLength(TxtHwcd, 2, QStringLiteral("货物产地至少需要二位汉字"), Selection::all()),
        EntryCheck::minLength(TxtJldw, 1, QStringLiteral("输入货物计量单位"), Selection::all()),
    };
    // The same price checks as the Enter chain, but asked with Ask style and messages that end in
    // a full stop.
    for (EntryCheck& check : priceChecks(QStringLiteral("货物售价输入错误。"), QStringLiteral("货物售价不能小于或等于零。"), Ask))
        checks.push_back(std::move(check));
    // Points per unit are given to every buyer: a negative or unreadable value must not be stored,
    // whether or not Enter was pressed in the box.
    for (EntryCheck& check : pointsChecks())
        checks.push_back(std::move(check));
    inputCheck(normalise, checks);
}

// Copies columns 0 to 5 into the descriptive boxes, then price (6) and points (7). A null column
// shows an empty box. lookUp passes no mask and gets plain CStr text; the list click passes
// ###,##0.00.
void FrmHwds::showGoods(const dao::Recordset& rs, const QString& moneyMask)
{
    loadFields(rs, {{0, TxtHwbm}, {1, TxtHWmc}, {2, CboHwlb}, {3, TxtHwgg}, {4, TxtHwcd}, {5, TxtJldw}});
    // Remembered so the pick handler can restore it.
    shownCategory_ = Text(CboHwlb);
    for (const auto& [column, box] : {std::pair{6, TxtHwsj}, std::pair{7, TxtHwds}}) {
        const dao::Value v = rs.value(column);
        if (v.isNull())
            box->setText(QString());
        else
            box->setText(moneyMask.isEmpty() ? CStr(v.toCurrency()) : Format(v.toCurrency(), moneyMask));
    }
}

// Seeks the trimmed code through index hwbmi. When no row matches, the code box is rejected with a
// question-style message; otherwise the row is shown and focus moves to the price.
void FrmHwds::lookUp()
{
    dao::Database db = OpenDb();
    dao::Recordset rs = seekRecord(db, {QStringLiteral("hw00"), QStringLiteral("hwbmi"), {Trim(Text(TxtHwbm))}});
    if (rs.noMatch()) {
        reject(TxtHwbm, QStringLiteral("货物代码输入错误。"), Ask);
        return;
    }
    showGoods(rs, QString());
    moveTo(TxtHwsj);
}

// Does nothing when no row is selected or the selected text is empty; otherwise it queries hw00
// for that exact code and reports database errors in box B.
void FrmHwds::LisHwbm_Click()
{
    const int row = LisHwbm->ListIndex();
    const QString code = LisHwbm->Selected(row) ? LisHwbm->List(row) : QString();
    if (code.isEmpty())
        return;
    try {
        auto [db, rs] = OpenSavedQuery({QStringLiteral("select * from hw00 where hwbm = ?"), {code}});
        // The recordset and database are closed before the message on this path too.
        if (rs.recordCount() == 0) {
            rs.close();
            db.close();
            MsgBox(QStringLiteral("查询条件输入错误"), Info, QString());
            return;
        }
        showGoods(rs, QStringLiteral("###,##0.00"));
        rs.close();
        db.close();
        moveTo(TxtHwsj);
    } catch (const RuntimeError& e) {
        ShowDbError(e, DbErrorBox::B);
    }
}

void FrmHwds::CmdSave_Click()
{
    try {
        SrnrJy();
        if (Jybl == 1)
            return;
        // Read only after SrnrJy has passed, so the price is known to be numeric and above zero.
        const Currency price = CCur(Text(TxtHwsj));
        // The points box may hold thousands separators from the Enter formatting or the list
        // click, so commas are stripped before Val reads it; for example 1,234.50 becomes 1234.50.
        QString pointsText = Text(TxtHwds);
        pointsText.remove(u',');
        const Currency points = Val(pointsText);
        // Only the two columns of an item on file; the focus stays where it is when there is none.
        if (changeRecord({QStringLiteral("hw00"), QStringLiteral("hwbmi"), {Text(TxtHwbm)}},
                         {QStringLiteral("系统中没有此货物资料，不能对货物点数进行编辑"), nullptr},
                         [&](dao::Recordset& rs) {
                             rs.setValue(6, price);
                             rs.setValue(7, points);
                         })) {
            Qpcls();
            SetFocus(TxtHwbm);
        }
        // Reached whether or not the row was found.
        DoEvents();
    } catch (const RuntimeError& e) {
        // Errors from validation or the update are shown in box A.
        ShowDbError(e, DbErrorBox::A);
    }
}

void FrmHwds::CmdQcls_Click()
{
    Qpcls();
    SetFocus(TxtHwbm);
}

// Opens help under the key HW.
void FrmHwds::CmdHelp_Click() { showHelp(QStringLiteral("HW")); }

// Hands control back to the menus and restores the arrow pointer.
void FrmHwds::CmdExit_Click()
{
    exitToMenus();
    SetPointer(Pointer::Arrow);
}

}  // namespace ms
