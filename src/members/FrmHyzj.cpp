/*
 * Records deposits and refunds on a member's funds as kh03 rows, each with an amount signed by the
 * direction chosen in CboZjlx. Pressing Enter on a code runs TcHymc, which fills the name and the
 * balance given by MemberFunds::Balance. Save runs SrnrJy again over every box, which leaves Jybl
 * at 1 on any refusal. It then asks for confirmation and adds the row. Qpcls resets the boxes and
 * rebuilds the two-item direction list at load, after each save and on clearing.
 */
#include "members/FrmHyzj.h"

#include "core/Clock.h"
#include "core/Events.h"
#include "core/Values.h"
#include "forms/DbErrorBox.h"
#include "forms/LoginState.h"
#include "members/MemberFunds.h"
#include "store/DbAccess.h"
#include "store/SavedQuery.h"
#include "store/dao/Database.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/DatePicker.h"
#include "widgets/Focus.h"
#include "widgets/KeyPress.h"
#include "widgets/MousePointer.h"
#include "widgets/PlaceForm.h"
#include "widgets/TextBox.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>

#include <optional>

namespace ms {

namespace {

constexpr int Info = mb::Information;
// Format mask with thousands separators and two decimals, so 1234.5 shows as "1,234.50".
constexpr char16_t MoneyMask[] = u"#,###,##0.00";
// The member window stores codes as long as the member code's column takes.
constexpr int CodeLength = 20;
// The two directions the list offers; a refund is stored negated by signedAmount.
const QString Deposit = QStringLiteral("存款");
const QString Refund = QStringLiteral("退款");

// The amount as the window takes it: a number within Currency's range (an amount the ledger
// cannot hold is no amount).
std::optional<Currency> amountOf(const QString& text) { return Currency::parse(text); }

}  // namespace

FrmHyzj::FrmHyzj() : EntryForm(QStringLiteral("FrmHyzj"), Frame::Child)
{
    setCaption(QStringLiteral("会员资金情况编辑"));

    // The column positions follow from codeWidth: x2 = 960 + 1980 + 120 = 3060, x3 = 5700, x4 =
    // 8340, and the client is x4 + 2280 = 10620 twips wide.
    constexpr int row1 = 240, row2 = 780, h = 330;
    // The first column wide enough for a whole code; the others after it.
    constexpr int codeWidth = 1980, x2 = 960 + codeWidth + 120, x3 = x2 + 2640, x4 = x3 + 2640;
    constexpr Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    PlaceTwips(MakeLabel(this, "Label1", QStringLiteral("会员编码"), right), 120, row1, 780, h);
    TxtHybm = PlaceTwips(MakeTextBox(this, "TxtHybm", CodeLength), 960, row1, codeWidth, h);
    PlaceTwips(MakeLabel(this, "Label2", QStringLiteral("会员名称"), right), x2, row1, 780, h);
    TxtHymc = PlaceTwips(MakeTextBox(this, "TxtHymc", 15), x2 + 840, row1, 1680, h);
    TxtHymc->setReadOnly(true);
    PlaceTwips(MakeLabel(this, "Label3", QStringLiteral("存款时间"), right), x3, row1, 780, h);
    TxtCzsj = PlaceTwips(MakeControl<DatePicker>(this, "TxtCzsj"), x3 + 840, row1, 1560, h);
    // Buttons are 360 high against 330 for the boxes, so starting 15 twips higher centres them on
    // the row.
    CmdSave = PlaceTwips(MakeButton(this, "CmdSave", QStringLiteral("保存(&S)")), x4, row1 - 15, 1020, 360);
    mdQcls = PlaceTwips(MakeButton(this, "mdQcls", QStringLiteral("清屏(&Q)")), x4 + 1140, row1 - 15, 1020, 360);

    PlaceTwips(MakeLabel(this, "Label4", QStringLiteral("资金流向"), right), 120, row2, 780, h);
    CboZjlx =
        PlaceTwips(MakeControl<ComboBox>(this, "CboZjlx", ComboBox::Style::DropDownList), 960, row2, codeWidth, h);
    PlaceTwips(MakeLabel(this, "Label5", QStringLiteral("存款金额"), right), x2, row2, 780, h);
    TxtBqfs = PlaceTwips(MakeTextBox(this, "TxtBqfs"), x2 + 840, row2, 1680, h);
    PlaceTwips(MakeLabel(this, "Label6", QStringLiteral("资金余额"), right), x3, row2, 780, h);
    TxtZjye = PlaceTwips(MakeTextBox(this, "TxtZjye", 15), x3 + 840, row2, 1560, h);
    TxtZjye->setReadOnly(true);
    CmdExit = PlaceTwips(MakeButton(this, "CmdExit", QStringLiteral("退出(&T)")), x4, row2 - 15, 1020, 360);
    Command1 = PlaceTwips(MakeButton(this, "Command1", QStringLiteral("帮助(&H)")), x4 + 1140, row2 - 15, 1020, 360);
    for (QWidget* input : std::initializer_list<QWidget*>{TxtHybm, TxtHymc, TxtCzsj, CboZjlx, TxtBqfs, TxtZjye})
        input->setFont(SongFont());

    setTabOrder(TxtHybm, TxtCzsj);
    setTabOrder(TxtCzsj, CboZjlx);
    setTabOrder(CboZjlx, TxtBqfs);
    setTabOrder(TxtBqfs, CmdSave);
    setTabOrder(CmdSave, mdQcls);
    setTabOrder(mdQcls, CmdExit);
    setTabOrder(CmdExit, Command1);
    // The read-only name and balance boxes come last in the tab chain, after the buttons.
    setTabOrder(Command1, TxtHymc);
    setTabOrder(TxtHymc, TxtZjye);

    onKeyPress(TxtHybm, [this](int& k) { TxtHybm_KeyPress(k); });
    onKeyPress(CboZjlx, [this](int& k) { CboZjlx_KeyPress(k); });
    onKeyPress(TxtBqfs, [this](int& k) { TxtBqfs_KeyPress(k); });
    onClick(CmdSave, [this] { CmdSave_Click(); });
    onClick(mdQcls, [this] { mdQcls_Click(); });
    onClick(CmdExit, [this] { CmdExit_Click(); });

    setClientSizeTwips(x4 + 2280, 1380);
}

void FrmHyzj::Form_Load()
{
    PlaceForm(this, Placement(PlaceRef::MainWindow, PlaceSize::Inner, 3));
    DoEvents();
    Qpcls();
}

// Both amounts go back to "0.00" and the date to today. The direction list is cleared and refilled
// with the two directions.
void FrmHyzj::Qpcls()
{
    TxtHybm->setText(QString());
    TxtHymc->setText(QString());
    TxtBqfs->setText(QStringLiteral("0.00"));
    TxtZjye->setText(QStringLiteral("0.00"));
    TxtCzsj->SetValue(Today());
    CboZjlx->Clear();
    CboZjlx->AddItem(Deposit);
    CboZjlx->AddItem(Refund);
    SetPointer(Pointer::Arrow);
}

// Jybl stays at 1 unless the member is found and the balance is read; TxtHybm_KeyPress reads it to
// decide whether the focus moves on. A store error shows the box and leaves Jybl at 1.
void FrmHyzj::TcHymc()
{
    Jybl = 1;
    try {
        const QString code = Trim(TxtHybm->text());
        auto [db, rs] = OpenSavedQuery({QStringLiteral("select khmc from kh00 where khbm=?"), {code}});
        if (rs.recordCount() == 0) {
            rs.close();
            db.close();
            reject(TxtHybm, QStringLiteral("会员编码输入错误"), Info);
            return;
        }
        const dao::Value name = rs.value(0);
        TxtHymc->setText(name.textOrEmpty());
        rs.close();
        // The query's recordset is closed before the same database is used for the balance.
        TxtZjye->setText(Format(MemberFunds::Balance(db, code, QStringLiteral("002")), MoneyMask));
        db.close();
        Jybl = 0;
    } catch (const RuntimeError& e) {
        ShowDbError(e, DbErrorBox::A);
    }
}

// A refund of 50.00 gives -50.00; any other direction keeps the amount positive.
Currency FrmHyzj::signedAmount(Currency amount) const { return CboZjlx->Text() == Refund ? -amount : amount; }

bool FrmHyzj::codeMatchesName()
{
    // The code may have been changed after the look-up: the money goes to the member the box
    // names only when that member is the one shown.
    dao::Database db = OpenDb();
    dao::Recordset rs = db.openTable(QStringLiteral("kh00"));
    rs.setIndex(QStringLiteral("khbmi"));
    rs.seek(QStringLiteral("="), {TxtHybm->text()});
    if (rs.noMatch())
        return false;
    const dao::Value name = rs.value(1);
    // A Null name never matches. SrnrJy trims both boxes before calling this, so the seek and the
    // comparison use trimmed text.
    return !name.isNull() && Trim(name.toText()) == TxtHymc->text();
}

// The checks run in this order: code length, the code matching the shown name, a date not after
// today, an amount that parses, a non-zero amount in cents, a chosen direction, and a change the
// balance can take.
void FrmHyzj::SrnrJy()
{
    Jybl = 1;
    // All four boxes are trimmed in place, so the checks and the save read the same text.
    for (TextBox* box : {TxtHybm, TxtHymc, TxtBqfs, TxtZjye})
        box->setText(Trim(box->text()));

    if (Len(TxtHybm->text()) < 5) {
        reject(TxtHybm, QStringLiteral("会员编码至少输入五位字符"), Info);
        return;
    }
    if (Len(TxtHymc->text()) < 2 || !codeMatchesName()) {
        reject(TxtHybm, QStringLiteral("会员编码输入错误"), Info);
        return;
    }
    if (TxtCzsj->Value() > Today()) {
        reject(TxtCzsj, QStringLiteral("会员存款时间不能大于系统时间"), Info, Selection::none());
        return;
    }
    const std::optional<Currency> amount = amountOf(TxtBqfs->text());
    if (!amount) {
        reject(TxtBqfs, QStringLiteral("存款金额输入错误"), Info);
        return;
    }
    // What is stored is the amount in cents, so that is what must not be zero.
    if (amount->roundedTo(2).isZero()) {
        reject(TxtBqfs, QStringLiteral("存款或退款金额不能等于零"), Info);
        return;
    }
    // The amount is rewritten through the mask, so "1234.5" becomes "1,234.50"; signedAmount and
    // the save read this text back with CCur.
    TxtBqfs->setText(Format(*amount, MoneyMask));
    if (CboZjlx->Text().isEmpty()) {
        reject(CboZjlx, QStringLiteral("选择资金流向"), Info, Selection::none());
        return;
    }
    // An amount the member's balance cannot take is refused as one beyond the range: once
    // written, the balance could no longer be read.
    {
        dao::Database db = OpenDb();
        // The signed change is tested, so a refund is checked as a subtraction from the balance.
        if (!MemberFunds::ChangeFits(db, TxtHybm->text(), signedAmount(CCur(TxtBqfs->text())))) {
            db.close();
            reject(TxtBqfs, QStringLiteral("存款金额输入错误"), Info);
            return;
        }
    }
    Jybl = 0;
}

void FrmHyzj::TxtHybm_KeyPress(int& keyAscii)
{
    if (!TakeEnter(keyAscii))
        return;
    if (Len(TxtHybm->text()) < 5) {
        reject(TxtHybm, QStringLiteral("会员编码至少需要输入5位字符"), Info);
        return;
    }
    // TcHymc reports through Jybl; the focus reaches the date only after a found member.
    TcHymc();
    if (Jybl != 1)
        SetFocus(TxtCzsj);
}

void FrmHyzj::CboZjlx_KeyPress(int& keyAscii)
{
    if (!TakeEnter(keyAscii))
        return;
    // Enter moves on only once a direction is chosen.
    if (CboZjlx->Text().isEmpty()) {
        reject(CboZjlx, QStringLiteral("选择资金发生情况"), Info, Selection::none());
        return;
    }
    moveTo(TxtBqfs);
}

// Enter reformats an amount that parses and moves to Save. Zero amounts and the balance check wait
// for SrnrJy.
void FrmHyzj::TxtBqfs_KeyPress(int& keyAscii)
{
    if (!TakeEnter(keyAscii))
        return;
    const std::optional<Currency> amount = amountOf(TxtBqfs->text());
    if (!amount) {
        reject(TxtBqfs, QStringLiteral("存款金额输入错误"), Info);
        return;
    }
    TxtBqfs->setText(Format(*amount, MoneyMask));
    SetFocus(CmdSave);
}

void FrmHyzj::CmdSave_Click()
{
    // The checks get their own try because they read the store; an error there stops the save
    // before the question.
    try {
        SrnrJy();
    } catch (const RuntimeError& e) {
        ShowDbError(e, DbErrorBox::A);
        return;
    }
    if (Jybl == 1)
        return;
    if (!confirm(QStringLiteral("确认吗")))
        return;
    try {
        // The amount is read from the formatted text and signed by the chosen direction.
        const Currency amount = signedAmount(CCur(TxtBqfs->text()));
        dao::Database db = OpenCleared();
        dao::Recordset rs = db.openTable(QStringLiteral("kh03"));
        // The new row gets the code, date, direction text and signed amount, plus a zero Currency
        // in field 4.
        rs.addNew();
        rs.setValue(0, TxtHybm->text());
        rs.setValue(1, TxtCzsj->Value());
        rs.setValue(2, CboZjlx->Text());
        rs.setValue(3, amount);
        rs.setValue(4, Currency());
        rs.update();
        rs.close();
        db.close();
    } catch (const RuntimeError& e) {
        ShowDbError(e, DbErrorBox::A);
        return;
    }
    // The form is reset only after a successful write; a failed write leaves the input in place.
    Qpcls();
    SetFocus(TxtHybm);
}

void FrmHyzj::mdQcls_Click()
{
    Qpcls();
    DoEvents();
    SetFocus(TxtHybm);
}

void FrmHyzj::CmdExit_Click()
{
    Unload();
    DoEvents();
    SetPointer(Pointer::Arrow);
    // The menus are restored after the window is unloaded.
    Moduqarnix::MenuByLevel();
}

}  // namespace ms
