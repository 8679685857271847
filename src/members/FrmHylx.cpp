/*
 * Keeps the contact log of members: each contact is a kh04 row keyed by member code and contact
 * date, found through the khbmi index, and the member's history is shown in a grid below. Pressing
 * Enter on a code looks the member up in kh00, fills the read-only name box and loads the history
 * through MsfAdd. Clicking a history row loads that contact back into the boxes. Save, edit and
 * delete all go through writeContact, which asks first and then runs SrnrJy, which leaves Jybl at
 * 1 on any refusal and at 0 when every check passes. It then seeks the code and date, and it
 * refuses a save over a stored row or an edit or delete of a missing one. Qpcls resets the boxes
 * to today and refreshes the member list after a write.
 */
#include "members/FrmHylx.h"

#include "core/Clock.h"
#include "core/Events.h"
#include "core/Values.h"
#include "forms/DataControl.h"
#include "forms/DbErrorBox.h"
#include "forms/LoginState.h"
#include "forms/query/ResultGrid.h"
#include "store/ContactState.h"
#include "store/DbAccess.h"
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
#include "widgets/MsgBox.h"
#include "widgets/PlaceForm.h"
#include "widgets/TextBox.h"

#include <QEvent>
#include <QLabel>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

namespace ms {

namespace {

// Data1's record source; it is set again at each reset before the refresh, so the code combo's
// list follows kh00.
const QString kMembers = QStringLiteral("select * from kh00");
// The most characters that can be typed into the content memo and into the result memo.
constexpr int kMemoLimit = 200;

// The contact history: date, content, and the state in words.
ResultColumns historyColumns()
{
    // The first two columns show the history query's fields 0 and 1 as they are. The third column
    // passes field 2 (lxjg) through ContactStateShown, so the grid shows words rather than the
    // stored value.
    return {
        {QStringLiteral("联系时间"), 1600, '<', 0, CellFormat::Date, QStringLiteral("yyyy-mm-dd")},
        {QStringLiteral("联系内容"), 4600, '<', 1, CellFormat::Text},
        {.header = QStringLiteral("联系结果"),
         .widthTwips = 1600,
         .format = CellFormat::Function,
         .show = [](const QueryResult& r, int row) { return ContactStateShown(r.value(row, 2).textOrEmpty()); }},
    };
}

}  // namespace

FrmHylx::FrmHylx() : EntryForm(QStringLiteral("FrmHylx"), Frame::Child)
{
    setCaption(QStringLiteral("会员业务联系编辑"));
    buildLayout();
    setClientSizeTwips(8460, 6345);
    // The grid wrapper needs MSFGrid, so it is built only after buildLayout has created the
    // controls.
    history_ = std::make_unique<ResultGrid>(MSFGrid, historyColumns());

    Data1 = new DataControl(QStringLiteral("Data1"), this);

    onKeyPress(CboHybm, [this](int& k) { CboHybm_KeyPress(k); });
    // A press on its button, its text or its list (the combo's own activated signal also fires
    // when the focus leaves a text that matches an item).
    on(CboHybm, &ComboBox::Click, [this] { CboHybm_Click(); });
    // The name box is read-only, so only code changes it. Each change clears the history or
    // reloads it through TxtHymc_Change.
    on(TxtHymc, &QLineEdit::textChanged, [this] { TxtHymc_Change(); });
    onKeyPress(TxtLxnr, [this](int& k) { TxtLxnr_KeyPress(k); });
    onKeyPress(TxtLxjg, [this](int& k) { TxtLxjg_KeyPress(k); });
    on(MSFGrid, &FlexGrid::Click, [this] { MSFGrid_Click(); });
    onClick(CmdSave, [this] { CmdSave_Click(); });
    onClick(CmdEdit, [this] { CmdEdit_Click(); });
    onClick(CmdDele, [this] { CmdDele_Click(); });
    onClick(CmdQcls, [this] { CmdQcls_Click(); });
    onClick(CmdExit, [this] { CmdExit_Click(); });
    onClick(CmdHelp, [this] { CmdHelp_Click(); });
}

FrmHylx::~FrmHylx() = default;

void FrmHylx::buildLayout()
{
    PlaceTwips(MakeLabel(this, "Label1", QStringLiteral("会员编码")), 240, 240, 900, 300);
    CboHybm = PlaceTwips(MakeControl<ComboBox>(this, "CboHybm", ComboBox::Style::DropDown), 1140, 200, 2700, 330);

    PlaceTwips(MakeLabel(this, "Label2", QStringLiteral("会员名称")), 4320, 240, 900, 300);
    TxtHymc = PlaceTwips(MakeTextBox(this, "TxtHymc", 5), 5220, 200, 3000, 330);
    TxtHymc->setReadOnly(true);
    TxtHymc->setToolTip(QStringLiteral("输入二位以上汉字"));

    PlaceTwips(MakeLabel(this, "Label3", QStringLiteral("登录时间")), 240, 720, 900, 300);
    TxtDlsj = PlaceTwips(MakeControl<DatePicker>(this, "TxtDlsj"), 1140, 680, 2700, 330);

    PlaceTwips(MakeLabel(this, "Label4", QStringLiteral("联系时间")), 4320, 720, 900, 300);
    TxtLxsj = PlaceTwips(MakeControl<DatePicker>(this, "TxtLxsj"), 5220, 680, 3000, 330);

    PlaceTwips(MakeLabel(this, "Label5", QStringLiteral("联系内容")), 240, 1200, 900, 300);
    TxtLxnr = PlaceTwips(MakeControl<MemoBox>(this, "TxtLxnr"), 1140, 1160, 2700, 1200);

    PlaceTwips(MakeLabel(this, "Label6", QStringLiteral("联系结果")), 4320, 1200, 900, 300);
    TxtLxjg = PlaceTwips(MakeControl<MemoBox>(this, "TxtLxjg"), 5220, 1160, 3000, 1200);
    // Both memos stop typed input at kMemoLimit characters.
    for (MemoBox* memo : {TxtLxnr, TxtLxjg})
        memo->setTypedMaxLength(kMemoLimit);

    // Six buttons in a row, 1356 twips apart.
    auto placeButton = [](QPushButton* b, int index) { PlaceTwips(b, 240 + index * 1356, 2520, 1200, 420); };
    placeButton(CmdSave = MakeButton(this, "CmdSave", QStringLiteral("保存(&S)")), 0);
    placeButton(CmdEdit = MakeButton(this, "CmdEdit", QStringLiteral("修改(&E)")), 1);
    placeButton(CmdDele = MakeButton(this, "CmdDele", QStringLiteral("删除(&D)")), 2);
    placeButton(CmdQcls = MakeButton(this, "CmdQcls", QStringLiteral("清屏(&Q)")), 3);
    placeButton(CmdExit = MakeButton(this, "CmdExit", QStringLiteral("退出(&T)")), 4);
    placeButton(CmdHelp = MakeButton(this, "CmdHelp", QStringLiteral("帮助(&H)")), 5);

    MSFGrid = PlaceTwips(MakeControl<FlexGrid>(this, "MSFGrid"), 240, 3120, 7980, 2985);

    // The tab chain runs from the code through the two dates, the memos and the buttons to the
    // grid. The read-only name box is not in it.
    QWidget* order[] = {CboHybm, TxtDlsj, TxtLxsj, TxtLxnr, TxtLxjg,
                        CmdSave, CmdEdit, CmdDele, CmdQcls, CmdExit, CmdHelp, MSFGrid};
    // Each step links one control to the next; starting at 1 keeps order[i - 1] in range.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void FrmHylx::Form_Load()
{
    PlaceForm(this, Placement(PlaceRef::MainWindow, PlaceSize::Outer, 9));
    // Lets the placed window repaint before the member list is read.
    DoEvents();
    history_->setUp(2);
    Data1->setRecordSource(kMembers);
    Data1->setSourceTable(QStringLiteral("kh00"));
    // Bound before the first read, the list reads only the codes of the member table.
    Data1->setListField(CboHybm, QStringLiteral("khbm"));
    // A file that cannot be read still lets the window open, with the error shown.
    guard([this] { Qpcls(); });
}

// Clearing order: memos and name first, then both dates to today, then the history, then Data1's
// refresh, and the code box last.
void FrmHylx::Qpcls(const std::optional<QStringList>& written)
{
    SetText(TxtLxnr, QString());
    SetText(TxtLxjg, QString());
    SetText(TxtHymc, QString());
    TxtDlsj->SetValue(Today());
    TxtLxsj->SetValue(Today());
    history_->clear();
    // `written` names the tables the last write touched; after a contact write this is only kh04.
    Data1->setRecordSource(kMembers);
    Data1->refreshAfterWrite(written);
    SetText(CboHybm, QString());
    SetPointer(Pointer::Arrow);
}

// Reads the trimmed code's kh04 rows, sorted by contact date and then result, into the history
// grid. A read error is shown rather than thrown, so the look-up and the name change that call it
// carry on.
void FrmHylx::MsfAdd()
{
    try {
        dao::Recordset rs = RunSavedQuery(
            {QStringLiteral("select lxsj, lxnr, lxjg from kh04 where khbm = ? order by lxsj, lxjg"), {Trim(Text(CboHybm))}});
        // Lets the windows repaint between the query and filling the grid.
        DoEvents();
        history_->fill(QueryResult::read(rs));
        SetPointer(Pointer::Arrow);
    } catch (const RuntimeError& e) {
        // The look-up goes on to the next box after a history that could not be read.
        ShowDbError(e, DbErrorBox::A);
    }
}

// Emptying the name until the next look-up makes SrnrJy refuse a write. Without it, a contact
// could be saved against the member still shown for an earlier code.
void FrmHylx::CboHybm_Click()
{
    SetText(TxtHymc, QString());
    history_->clear();
}

// Only Enter acts. A trimmed code of fewer than 5 characters is refused before the store is
// opened, so "ab12" is refused and "ab123" is sought.
void FrmHylx::CboHybm_KeyPress(int& keyAscii)
{
    if (!TakeEnter(keyAscii))
        return;
    const QString code = Trim(Text(CboHybm));
    if (Len(code) < 5) {
        reject(CboHybm, QStringLiteral("会员编码至少需要输入5位字符。"), mb::Question, Selection::first(5));
        return;
    }
    dao::Database db = OpenDb();
    // Exact seek on the member index. Field 1 of the found row is the name the name box shows.
    dao::Recordset rs = db.openTable(QStringLiteral("kh00"));
    rs.setIndex(QStringLiteral("khbmi"));
    rs.seek(QStringLiteral("="), {code});
    if (rs.noMatch()) {
        reject(CboHybm, QStringLiteral("会员编码输入错误"), mb::Information);
    } else {
        {
            // The look-up loads the history itself, whether or not the name changes.
            const QSignalBlocker quiet(TxtHymc);
            SetText(TxtHymc, Trim(rs.value(1).textOrEmpty()));
        }
        MsfAdd();
        SetFocus(TxtDlsj);
    }
    // Both branches close the table and the database.
    rs.close();
    db.close();
}

// An empty name clears the history; any other name reloads the history of the code in the combo.
void FrmHylx::TxtHymc_Change()
{
    if (Trim(Text(TxtHymc)).isEmpty())
        history_->clear();
    else
        MsfAdd();
}

void FrmHylx::TxtLxnr_KeyPress(int& keyAscii)
{
    // A space is never typed here, and Enter is dropped while the memo is empty, so the content
    // cannot begin with an empty line.
    if (keyAscii == key::Blank || (keyAscii == key::Enter && Text(TxtLxnr).isEmpty()))
        keyAscii = 0;
}

// The same typing rule as the content memo, for the result memo.
void FrmHylx::TxtLxjg_KeyPress(int& keyAscii)
{
    if (keyAscii == key::Blank || (keyAscii == key::Enter && Text(TxtLxjg).isEmpty()))
        keyAscii = 0;
}

void FrmHylx::MSFGrid_Click()
{
    // Nothing happens with only the header row or a click outside the data rows.
    if (MSFGrid->rows() <= 1 || !MSFGrid->mouseOnDataRow())
        return;
    SetPointer(Pointer::Hourglass);
    const int r = MSFGrid->mouseRow();
    // Selects the clicked row at its first column.
    MSFGrid->setRow(r);
    MSFGrid->setCol(0);
    try {
        // The contact date of the row as read, not as shown.
        const GridContents* shown = history_->contents();
        // Grid row r is result row r - 1 because grid row 0 is the header. With no contents yet, a
        // default Value is passed as the date.
        const dao::Value day = shown ? shown->result.value(r - 1, 0) : dao::Value();
        // The code and the clicked date pick the one kh04 row, joined to kh00 for the member's
        // name. The fields come back in the order code, name, contact date, content, lxqk and
        // dlsj.
        auto [db, rs] =
            OpenSavedQuery({QStringLiteral("select kh04.khbm, kh00.khmc, kh04.lxsj, kh04.lxnr, kh04.lxqk, kh04.dlsj "
                                           "from kh04 inner join kh00 on kh04.khbm = kh00.khbm "
                                           "where kh04.khbm = ? and kh04.lxsj = ?"),
                            {Trim(Text(CboHybm)), day}});
        // When no row matches, the boxes keep what they showed.
        if (rs.recordCount() > 0) {
            SetText(CboHybm, Trim(rs.value(0).textOrEmpty()));
            SetText(TxtHymc, Trim(rs.value(1).textOrEmpty()));
            TxtLxsj->SetValue(rs.value(2).toDate());
            SetText(TxtLxnr, Trim(rs.value(3).textOrEmpty()));
            SetText(TxtLxjg, Trim(rs.value(4).textOrEmpty()));
            TxtDlsj->SetValue(rs.value(5).toDate());
        }
        rs.close();
        db.close();
        SetPointer(Pointer::Arrow);
    } catch (const RuntimeError& e) {
        ShowDbError(e, DbErrorBox::A);
        SetPointer(Pointer::Arrow);
    }
}

bool FrmHylx::memberMatches()
{
    dao::Database db = OpenDb();
    dao::Recordset rs = db.openTable(QStringLiteral("kh00"));
    rs.setIndex(QStringLiteral("khbmi"));
    rs.seek(QStringLiteral("="), {Trim(Text(CboHybm))});
    return !rs.noMatch() && Trim(rs.value(1).textOrEmpty()) == Trim(Text(TxtHymc));
}

// Sets Jybl to 1 first and back to 0 only after every check passes; each refusal returns with it
// still at 1. The memos and the code are trimmed in place, so the checks and the later write see
// the same text.
void FrmHylx::SrnrJy()
{
    Jybl = 1;
    SetText(TxtLxnr, Trim(Text(TxtLxnr)));
    SetText(TxtLxjg, Trim(Text(TxtLxjg)));
    SetText(CboHybm, Trim(Text(CboHybm)));
    // The name box alone does not prove the code: it keeps the last member found while another
    // code is typed over it.
    if (Trim(Text(TxtHymc)).isEmpty() || !memberMatches()) {
        reject(CboHybm, QStringLiteral("请输入正确的会员编码"), mb::Information);
        return;
    }
    if (Text(TxtLxnr).isEmpty()) {
        reject(TxtLxnr, QStringLiteral("请输入与会员联系内容"), mb::Information);
        return;
    }
    // An empty result is stored as one space. Its trimmed text is empty, so store() then writes
    // state "1"; a result such as "回电" writes "2".
    if (Text(TxtLxjg).isEmpty()) {
        SetText(TxtLxjg, QStringLiteral(" "));
    }
    Jybl = 0;
}

void FrmHylx::writeContact(Write kind)
{
    // The array is indexed by int(kind), so it must stay in the order of Write: Save, Edit,
    // Delete.
    static const QString questions[] = {QStringLiteral("确认保存吗？"), QStringLiteral("确认修改吗？"),
                                        QStringLiteral("确认删除吗？")};
    if (!confirm(questions[int(kind)], mb::YesNo + mb::Information))
        return;
    try {
        // The check runs inside the try because memberMatches reads the store; a store error there
        // shows the database error box.
        SrnrJy();
        if (Jybl == 1)
            return;
        const QString code = Trim(Text(CboHybm));
        dao::Database db = OpenDb();
        dao::Recordset rs = db.openTable(QStringLiteral("kh04"));
        rs.setIndex(QStringLiteral("khbmi"));
        SetPointer(Pointer::Hourglass);
        // The key is the code together with the contact date, not the login date.
        rs.seek(QStringLiteral("="), {code, TxtLxsj->Value()});
        // Writes the fields in the table's order: code, contact date, content, state "1" or "2",
        // result text and login date. It then commits the row with update().
        auto store = [&] {
            rs.setValue(0, code);
            rs.setValue(1, TxtLxsj->Value());
            rs.setValue(2, Text(TxtLxnr));
            rs.setValue(3, Trim(Text(TxtLxjg)).isEmpty() ? QStringLiteral("1") : QStringLiteral("2"));
            rs.setValue(4, Text(TxtLxjg));
            rs.setValue(5, TxtDlsj->Value());
            rs.update();
        };
        // A save whose key exists is refused and moves the focus to Edit. An edit or delete whose
        // key is missing is refused and moves the focus to Save.
        if (kind == Write::Save && !rs.noMatch()) {
            MsgBox(QStringLiteral("系统中已经登录此会员联系资料，不能保存"), mb::OkOnly, QString());
            SetFocus(CmdEdit);
        } else if (kind != Write::Save && rs.noMatch()) {
            MsgBox(kind == Write::Edit ? QStringLiteral("系统中没有登录此会员联系资料，不能修改")
                                       : QStringLiteral("系统中没有登录此会员联系资料，不能删除"),
                   mb::OkOnly, QString());
            SetFocus(CmdSave);
        } else {
            switch (kind) {
            case Write::Save:
                rs.addNew();
                store();
                break;
            case Write::Edit:
                rs.edit();
                store();
                break;
            case Write::Delete:
                rs.deleteRecord();
                break;
            }
            // Only a successful write resets the form, passing kh04 as the table written.
            Qpcls(QStringList{QStringLiteral("kh04")});
            SetFocus(CboHybm);
        }
        rs.close();
        db.close();
        SetPointer(Pointer::Arrow);
    } catch (const RuntimeError& e) {
        ShowDbError(e, DbErrorBox::A);
        SetPointer(Pointer::Arrow);
    }
}

void FrmHylx::CmdSave_Click() { writeContact(Write::Save); }
void FrmHylx::CmdEdit_Click() { writeContact(Write::Edit); }
void FrmHylx::CmdDele_Click() { writeContact(Write::Delete); }

void FrmHylx::CmdQcls_Click()
{
    Qpcls();
    SetFocus(CboHybm);
}

void FrmHylx::CmdExit_Click()
{
    if (Moduqarnix::FormMode == QStringLiteral("Hylx")) {
        // Opened over the sale window: back to it; the menus stay locked for it.
        Unload();
        if (Form* sale = Form::loadedForm(SaleWindowName))
            sale->takeBack();
        // Emptied after the sale window takes back control, so a later opening from the menu exits
        // through the menu branch below.
        Moduqarnix::FormMode.clear();
        DoEvents();
        return;
    }
    Unload();
    DoEvents();
    SetPointer(Pointer::Arrow);
    // From the menu, the window closes and Moduqarnix::MenuByLevel sets the menus again.
    Moduqarnix::MenuByLevel();
}

void FrmHylx::CmdHelp_Click() { showHelp(QStringLiteral("HYQK5")); }

}  // namespace ms
