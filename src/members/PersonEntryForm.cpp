/*
 * Builds the shared entry window for people and runs its look-ups and its Save, Edit and
 * Cancel/Restore actions against the table the concrete window names. The constructor only creates
 * the controls. setUp, called by the concrete window, lays them out from the inputs vector, and
 * that same vector drives tab order, the Enter chain, the field bindings, trimming and clearing.
 * Each write button confirms, runs SrnrJy and stops when Jybl is 1. A successful write empties the
 * inputs and hands the name list only the one row it changed, through resetAfterWrite. The
 * look-ups by code and by listed name load the record's fields and take the person's status from
 * the table's status column.
 */
#include "members/PersonEntryForm.h"

#include "core/Clock.h"
#include "core/Events.h"
#include "core/Values.h"
#include "forms/DataControl.h"
#include "forms/DbErrorBox.h"
#include "forms/LoginState.h"
#include "members/MailLink.h"
#include "store/DbAccess.h"
#include "store/PersonStatus.h"
#include "store/SavedQuery.h"
#include "store/dao/Database.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/DatePicker.h"
#include "widgets/Focus.h"
#include "widgets/ListBox.h"
#include "widgets/MemoBox.h"
#include "widgets/MousePointer.h"
#include "widgets/PlaceForm.h"
#include "widgets/TextBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>

namespace ms {

namespace {

constexpr int Info = mb::Information;
constexpr int Ask = mb::Question;

// CmdDele_Click compares this with the first two characters of the button's caption to choose
// between cancel and restore; the cancel captions set in this file both begin with these two
// characters.
const QString Cancel = QStringLiteral("注销");

// An e-mail the checks refuse: more than five characters and no "@" or no ".".
bool badMail(QWidget* box)
{
    // The text is trimmed first, so a placeholder blank counts as length 0 and passes. For
    // example, "ab.cde" (six characters, no "@") is refused, while "a@b" (three characters)
    // passes.
    const QString mail = Trim(Text(box));
    return Len(mail) > 5 && !(mail.contains(u'@') && mail.contains(u'.'));
}

// These are the inputs that emptyInputs clears and that SrnrJy trims. Date pickers and combo boxes
// are left out; the code box is singled out by name where it matters.
bool isTextInput(const QWidget* box)
{
    return qobject_cast<const TextBox*>(box) || qobject_cast<const QPlainTextEdit*>(box);
}

}  // namespace

// Only creates the controls. Layout, tab order, the Enter chain and every click handler wait for
// setUp, because they need the concrete window's inputs.
PersonEntryForm::PersonEntryForm(const QString& objectName, PersonTable table, PersonTexts texts)
    : EntryForm(objectName, Frame::Child), table_(std::move(table)), texts_(std::move(texts))
{
    setCaption(texts_.caption);

    CboHybm = MakeControl<ComboBox>(this, "CboHybm", ComboBox::Style::DropDown);
    CboHybm->setToolTip(texts_.codeToolTip);
    TxtKhmc = MakeTextBox(this, "TxtKhmc", 5, QStringLiteral("输入二位以上汉字"));
    TxtHyjc = MakeTextBox(this, "TxtHyjc", 5, QStringLiteral("输入二位以上汉字"));
    CboKhxb = MakeControl<ComboBox>(this, "CboKhxb", ComboBox::Style::DropDownList);
    TxtHysr = MakeControl<DatePicker>(this, "TxtHysr");
    TxtRhsj = MakeControl<DatePicker>(this, "TxtRhsj");
    TxtTele = MakeTextBox(this, "TxtTele", 30);
    TxtSfhm = MakeTextBox(this, "TxtSfhm", 20);
    TxtMail = MakeTextBox(this, "TxtMail", 50);
    TxtKhdz = MakeTextBox(this, "TxtKhdz", 50);
    TxtBcsm = MakeControl<MemoBox>(this, "TxtBcsm");

    LabHymc = MakeControl<QLabel>(this, "LabHymc", texts_.listHeading);
    LisHymc = MakeControl<ListBox>(this, "LisHymc");
    LisHymc->setToolTip(texts_.listToolTip);

    CmdSave = MakeButton(this, "CmdSave", QStringLiteral("保存(&B)"));
    CmdEdit = MakeButton(this, "CmdEdit", QStringLiteral("修改(&X)"));
    CmdDele = MakeButton(this, "CmdDele", QStringLiteral("注销(&Z)"));
    CmdQcls = MakeButton(this, "CmdQcls", QStringLiteral("清屏(&Q)"));
    CmdExit = MakeButton(this, "CmdExit", QStringLiteral("退出(&T)"));
    CmdHelp = MakeButton(this, "CmdHelp", QStringLiteral("操作帮助(&H)"));

    // Data1 reads the active names into LisHymc. Its source is set in Form_Load and set again on
    // each full reset.
    Data1 = new DataControl(QStringLiteral("Data1"), this);
}

void PersonEntryForm::setUp(std::vector<Input> inputs)
{
    // inputs_ is taken in tab order with the remarks last: the last input gets a row of its own.
    // nextAfter, dataFields and nameColumn all search this vector, and setUp needs at least one
    // input.
    inputs_ = std::move(inputs);

    // Two inputs to a row with their labels, the remarks across the row below them, the
    // buttons underneath, and the name list on the right.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    constexpr Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    auto labelOf = [this](const Input& in) {
        const int number = static_cast<int>(&in - inputs_.data()) + 1;
        return MakeLabel(this, QStringLiteral("Label%1").arg(number), in.label, right, in.box);
    };
    int row = 0;
    const auto last = inputs_.end() - 1;
    for (auto it = inputs_.begin(); it != last; ++it) {
        const int pair = static_cast<int>(it - inputs_.begin());
        // Each input before the last takes a label column and a box column, two inputs to a row.
        // For example, index 4 lands on row 2 in columns 0–1, and index 5 on row 2 in columns 2–3.
        row = pair / 2;
        const int col = (pair % 2) * 2;
        grid->addWidget(labelOf(*it), row, col);
        grid->addWidget(it->box, row, col + 1);
    }
    // row holds the last pair's row, so the remarks go one row below it. With seven inputs before
    // the remarks, indexes 0–6 fill rows 0–3 and the remarks take row 4.
    ++row;
    grid->addWidget(labelOf(*last), row, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(last->box, row, 1, 1, 3);
    grid->setRowStretch(row, 1);
    ++row;
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(6);
    for (QPushButton* b : {CmdSave, CmdEdit, CmdDele, CmdQcls, CmdExit, CmdHelp})
        buttons->addWidget(b);
    grid->addLayout(buttons, row, 0, 1, 4);
    auto* listColumn = new QVBoxLayout();
    listColumn->setSpacing(4);
    listColumn->addWidget(LabHymc);
    listColumn->addWidget(LisHymc, 1);
    // The name list spans from row 0 through the buttons' row, in column 4, to the right of both
    // label/box pairs.
    grid->addLayout(listColumn, 0, 4, row + 1, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnMinimumWidth(4, 130);

    // Tab runs through the inputs in vector order, then through the six buttons, and ends at the
    // name list.
    QWidget* previous = nullptr;
    for (const Input& in : inputs_) {
        if (previous)
            setTabOrder(previous, in.box);
        previous = in.box;
    }
    for (QWidget* b : std::initializer_list<QWidget*>{CmdSave, CmdEdit, CmdDele, CmdQcls, CmdExit, CmdHelp, LisHymc}) {
        setTabOrder(previous, b);
        previous = b;
    }

    // The Enter chain of the common inputs; the window adds its own boxes.
    enterChain({
        {.box = CboHybm,
         .checks = {EntryCheck::minLength(CboHybm, 5, texts_.codeTooShort, Selection::first(5), Ask)},
         .then = [this] { LookUpByCode(); }},
        {.box = TxtKhmc,
         .checks = {EntryCheck::minLength(TxtKhmc, 2, QStringLiteral("用户名称位数输入不全。"), Selection::first(2))},
         .next = nextAfter(TxtKhmc),
         .nextSelection = Selection::first(5)},
        {.box = TxtHyjc,
         .checks = {EntryCheck::minLength(TxtHyjc, 2, QStringLiteral("用户简称位数输入不全。"), Selection::first(2))},
         .then = [this] { SetText(TxtHyjc, UCase(Text(TxtHyjc))); },
         .next = nextAfter(TxtHyjc),
         .nextSelection = Selection::none()},
        {.box = CboKhxb,
         .checks = {EntryCheck::silent([this] { return CboKhxb->ListIndex() < 0; })},
         .next = nextAfter(CboKhxb),
         .nextSelection = Selection::none()},
        {.box = TxtHysr,
         .next = nextAfter(TxtHysr),
         .nextSelection = Selection::none(),
         .swallowEnter = false,
         .blank = Blank::Keep},
        {.box = TxtTele,
         .checks = {{[this] {
                         // Refused only when 1 to 5 characters are typed. An empty telephone
                         // passes here and is caught by SrnrJy's seven-character check.
                         const int n = Len(Trim(Text(TxtTele)));
                         return n > 0 && n < 6;
                     },
                     QStringLiteral("用户电话号码不能为空。"), TxtTele, Selection::none(), Ask}},
         .next = nextAfter(TxtTele)},
        {.box = TxtSfhm,
         .checks = {EntryCheck::minLength(TxtSfhm, 15, QStringLiteral("用户身份证号码不能为空或输入不全。"),
                                          Selection::all(), Ask)},
         .next = nextAfter(TxtSfhm)},
        {.box = TxtMail,
         .checks = {{[this] { return badMail(TxtMail); }, QStringLiteral("电子信箱输入错误"), TxtMail,
                     Selection::first(6), Ask}},
         .next = nextAfter(TxtMail)},
        {.box = TxtKhdz,
         .checks = {EntryCheck::minLength(TxtKhdz, 3, QStringLiteral("输入的会员地址位数太少"), Selection::first(3), Ask)},
         .next = nextAfter(TxtKhdz)},
    });
    // Enter in the remarks goes to Save rather than onward; the remarks are last, so nextAfter
    // would give no next box.
    enterToButton(TxtBcsm, CmdSave);

    onClick(CmdSave, [this] { CmdSave_Click(); });
    onClick(CmdEdit, [this] { CmdEdit_Click(); });
    onClick(CmdDele, [this] { CmdDele_Click(); });
    onClick(CmdQcls, [this] { CmdQcls_Click(); });
    onClick(CmdExit, [this] { CmdExit_Click(); });
    onClick(CmdHelp, [this] { CmdHelp_Click(); });
    on(LisHymc, &ListBox::Click, [this] { LisHymc_Click(); });

    // MailLink handles the e-mail box's focus and mouse events, which the TxtMail_ handlers and
    // Form_MouseMove forward to it.
    mailLink_ = new MailLink(this, TxtMail);
}

QWidget* PersonEntryForm::nextAfter(QWidget* box) const
{
    for (auto it = inputs_.begin(); it != inputs_.end(); ++it)
        if (it->box == box)
            return it + 1 != inputs_.end() ? (it + 1)->box : nullptr;
    return nullptr;
}

void PersonEntryForm::Form_Load()
{
    // The sub-window is fitted to the layout before PlaceForm positions the window against the
    // main window.
    if (subWindow())
        subWindow()->adjustSize();
    PlaceForm(this, Placement(PlaceRef::MainWindow, PlaceSize::Outer, 3));
    DoEvents();
    Data1->setRecordSource(table_.listStatement);
    Data1->setSourceTable(table_.table);
    // A file that cannot be read leaves the window open with an empty list.
    guard([this] { Qpcls(); });
}

void PersonEntryForm::Form_QueryUnload(bool& cancel, UnloadMode mode)
{
    // cancel is never set, so closing always goes ahead; the window only lets pending events run
    // and calls Moduqarnix::MenuByLevel.
    DoEvents();
    Moduqarnix::MenuByLevel();
}

std::vector<FieldBinding> PersonEntryForm::dataFields(bool upperShortName) const
{
    std::vector<FieldBinding> fields;
    for (const Input& in : inputs_) {
        // The code is the record key: Save writes it itself, and Edit never changes it.
        if (in.box == CboHybm)
            continue;
        FieldBinding::Kind kind = in.kind;
        // The look-up by code loads the short name as stored (false); writes and the name look-up
        // use the upper-cased kind.
        if (kind == FieldBinding::Kind::UpperText && !upperShortName)
            kind = FieldBinding::Kind::Text;
        fields.push_back({in.column, in.box, kind});
    }
    return fields;
}

RecordKey PersonEntryForm::key() const
{
    // Uses the code box's text as it stands. Every write runs SrnrJy before building the key, and
    // SrnrJy trims it first.
    return {table_.table, table_.index, {Text(CboHybm)}};
}

void PersonEntryForm::emptyInputs(const QDate& birthday)
{
    for (const Input& in : inputs_)
        if (isTextInput(in.box))
            SetText(in.box, QString());
    // The sex list is refilled with its two entries on every clear.
    CboKhxb->Clear();
    CboKhxb->AddItem(QStringLiteral("男"));
    CboKhxb->AddItem(QStringLiteral("女"));
    TxtHysr->SetValue(birthday);
    // The date joined is reset to today, which passes SrnrJy's "not after today" check.
    TxtRhsj->SetValue(Today());
}

// A full reset: it reads the whole list again, whereas resetAfterWrite only patches the one row a
// write changed.
void PersonEntryForm::Qpcls()
{
    CboHybm->Clear();
    emptyInputs(resetBirthday());
    DoEvents();
    Data1->setRecordSource(table_.listStatement);
    Data1->refresh();
    DoEvents();
    // The list is bound only after the refresh, so it shows the rows just read.
    Data1->setListField(LisHymc, table_.listField);
    SetPointer(Pointer::Arrow);
}

void PersonEntryForm::resetAfterWrite(const DataControl::RowChange& change)
{
    CboHybm->Clear();
    emptyInputs(resetBirthday());
    DoEvents();
    // The list as a reset would read it: every other name is as it was read.
    Data1->placeRow(change);
    DoEvents();
    SetPointer(Pointer::Arrow);
}

std::optional<QString> PersonEntryForm::listedName(const dao::Recordset& rs) const
{
    // As the list's statement reads the status.
    if (!IsActiveStatus(rs.value(table_.statusColumn).textOrEmpty()))
        return std::nullopt;
    // The name column is the one bound to TxtKhmc. A person whose name is Null is left out of the
    // list, just as an inactive one is.
    const dao::Value name = rs.value(nameColumn());
    return name.isNull() ? std::nullopt : std::optional<QString>(name.toText());
}

int PersonEntryForm::nameColumn() const
{
    for (const Input& in : inputs_)
        if (in.box == TxtKhmc)
            return in.column;
    // Falls back to column 1 when no input holds the name box.
    return 1;
}

void PersonEntryForm::SrnrJy()
{
    // Trims each text input and the code, upper-cases the UpperText ones, and writes back only the
    // boxes whose text changed.
    const auto normalise = [this] {
        for (const Input& in : inputs_) {
            if (!isTextInput(in.box) && in.box != CboHybm)
                continue;
            QString text = Trim(Text(in.box));
            if (in.kind == FieldBinding::Kind::UpperText)
                text = UCase(text);
            if (text != Text(in.box))
                SetText(in.box, text);
        }
    };
    // The messages come in this order: code, name, short name, sex, date joined and telephone,
    // then the window's own checks, with the e-mail check last.
    std::vector<EntryCheck> checks = {
        EntryCheck::minLength(CboHybm, 5, QStringLiteral("输入会员编码，会员编码不能少于5位字符"), Selection::first(5)),
        EntryCheck::minLength(TxtKhmc, 2, QStringLiteral("输入会员名称，会员名称不能少于2位汉字"), Selection::first(2)),
        EntryCheck::minLength(TxtHyjc, 2, QStringLiteral("输入会员简称，会员简称不能少于2位字符"), Selection::first(2)),
        {[this] { return CboKhxb->ListIndex() < 0; }, QStringLiteral("输入会员性别"), CboKhxb, Selection::none()},
        {[this] { return TxtRhsj->Value() > Today(); }, QStringLiteral("会员入会时间不能大于系统时间"), TxtRhsj,
         Selection::none()},
        EntryCheck::minLength(TxtTele, 7, QStringLiteral("用户电话号码不能小于7位字符"), Selection::first(7)),
    };
    // The window's checks are moved in, so each call builds a fresh list from the concrete window.
    for (EntryCheck& own : ownChecks())
        checks.push_back(std::move(own));
    checks.push_back({[this] { return badMail(TxtMail); }, QStringLiteral("电子信箱输入错误"), TxtMail,
                      Selection::first(6), Ask});

    const auto placeholders = [this] {
        // Optional texts are kept as one blank: the file takes no empty text.
        if (Len(Text(TxtMail)) <= 5)
            SetText(TxtMail, QStringLiteral(" "));
        std::vector<QWidget*> optional = blankWhenEmpty();
        optional.push_back(TxtBcsm);
        for (QWidget* box : optional)
            if (Text(box).isEmpty())
                SetText(box, QStringLiteral(" "));
    };
    // Each writer reads Jybl after this call and writes nothing when it is 1.
    inputCheck(normalise, checks, placeholders);
}

void PersonEntryForm::setCancelCaption(const QString& status)
{
    // An active status shows the cancel caption and any other status shows restore; CmdDele_Click
    // reads the first two characters back to choose its action.
    CmdDele->setText(IsActiveStatus(status) ? QStringLiteral("注销(&D)") : QStringLiteral("恢复(&D)"));
}

void PersonEntryForm::LookUpByCode()
{
    dao::Database db = OpenDb();
    // Seeks with the trimmed code on the table's index. When nothing matches, the typed inputs are
    // kept and the cursor moves to the name, ready for a new entry.
    dao::Recordset rs = seekRecord(db, {table_.table, table_.index, {Trim(Text(CboHybm))}});
    if (rs.noMatch()) {
        moveTo(TxtKhmc, Selection::all());
        return;
    }
    loadFields(rs, dataFields(false));
    const dao::Value status = rs.value(table_.statusColumn);
    setCancelCaption(status.textOrEmpty());
    // Focus goes to Edit because the code is on file.
    SetFocus(CmdEdit);
}

void PersonEntryForm::LisHymc_Click()
{
    const QString name = LisHymc->Text();
    // A click that selects no name does nothing.
    if (name.isEmpty())
        return;
    try {
        // On every path that returns normally, the query's connection is closed before the message
        // box or the virtual hook runs.
        auto [db, rs] = OpenSavedQuery({table_.nameStatement, {name}});
        DoEvents();
        if (rs.recordCount() == 0) {
            db.close();
            MsgBox(QStringLiteral("查询条件输入错误"), Info, QString());
            return;
        }
        if (rs.recordCount() >= 2) {
            // Several people share the name: the inputs are emptied with the birthday set 360
            // months before today, and the code box lists their codes for the user to pick.
            emptyInputs(DateAddMonths(Today(), -360));
            CboHybm->Clear();
            for (rs.moveFirst(); !rs.eof(); rs.moveNext())
                CboHybm->AddItem(rs.value(0).toText());
            db.close();
            severalShown();
            MsgBox(QStringLiteral("请用鼠标点击会员编码框中内容，选择会员编码，按回车键即可查询"), Info, QString());
        } else {
            SetText(CboHybm, rs.value(0).toText());
            loadFields(rs, dataFields(true));
            // The status is read before the connection is closed.
            const dao::Value status = rs.value(table_.statusColumn);
            db.close();
            oneShown(status.textOrEmpty());
        }
        SetFocus(CboHybm);
    } catch (const RuntimeError& e) {
        ShowDbError(e, DbErrorBox::B);
    }
}

void PersonEntryForm::CmdSave_Click()
{
    if (!confirm(QStringLiteral("确认保存吗？")))
        return;
    SrnrJy();
    // A refused check ends the save with nothing written.
    if (Jybl == 1)
        return;
    // The code is read after SrnrJy has trimmed it.
    const QString code = Text(CboHybm);
    DataControl::RowChange change;
    change.added = true;
    // addRecord refuses a code already on file, using alreadyStored and CmdEdit. The new row gets
    // status "1", and the rows from alongsideNew are written with it.
    const bool added = addRecord(
        key(), {texts_.alreadyStored, CmdEdit},
        [&](dao::Recordset& rs) {
            rs.setValue(0, code);
            storeFields(rs, dataFields(true));
            rs.setValue(table_.statusColumn, QStringLiteral("1"));
            // Read after the status is set, so the list receives the new name unless the name is
            // Null.
            change.is = listedName(rs);
        },
        alongsideNew(code));
    if (!added)
        return;
    resetAfterWrite(change);
    SetFocus(CboHybm);
}

void PersonEntryForm::CmdEdit_Click()
{
    if (!confirm(QStringLiteral("确认保存修改内容吗？")))
        return;
    SrnrJy();
    if (Jybl == 1)
        return;
    // The code and the status stay as they are.
    DataControl::RowChange change;
    if (changeRecord(key(), {texts_.missingForEdit, CmdEdit}, [&](dao::Recordset& rs) {
            // was and is are read before and after the store, so the list can drop, rename or add
            // this one name.
            change.was = listedName(rs);
            storeFields(rs, dataFields(true));
            change.is = listedName(rs);
        })) {
        resetAfterWrite(change);
        SetFocus(CboHybm);
    }
    DoEvents();
}

void PersonEntryForm::CmdDele_Click()
{
    // The action comes from the caption: the cancel caption sets status "2", and any other caption
    // restores status "1".
    const QString verb = Left(Trim(CmdDele->text()), 2);
    if (!confirm(QStringLiteral("确认") + verb + QStringLiteral("吗？")))
        return;
    SrnrJy();
    // Cancel and restore run the full checks too, so they are refused while any input fails.
    if (Jybl == 1)
        return;
    DataControl::RowChange change;
    if (changeRecord(key(), {texts_.missingForCancel, CmdEdit}, [&](dao::Recordset& rs) {
            change.was = listedName(rs);
            if (verb == Cancel) {
                rs.setValue(table_.statusColumn, QStringLiteral("2"));
            } else {
                rs.setValue(table_.statusColumn, QStringLiteral("1"));
                // After a restore the caption goes straight back to cancel. After a cancel it is
                // left as it is until a later look-up sets it.
                CmdDele->setText(QStringLiteral("注销(&Z)"));
            }
            change.is = listedName(rs);
        })) {
        resetAfterWrite(change);
        SetFocus(CboHybm);
    }
    DoEvents();
}

void PersonEntryForm::CmdQcls_Click()
{
    // Runs the full reset, then returns focus to the code.
    Qpcls();
    SetFocus(CboHybm);
}

void PersonEntryForm::CmdExit_Click() { exitToMenus(); }

void PersonEntryForm::CmdHelp_Click() { showHelp(texts_.helpKey); }

// These four handlers only forward to MailLink.
void PersonEntryForm::TxtMail_GotFocus() { mailLink_->GotFocus(); }
void PersonEntryForm::TxtMail_MouseMove() { mailLink_->MouseMove(); }
void PersonEntryForm::TxtMail_MouseDown() { mailLink_->MouseDown(); }
void PersonEntryForm::Form_MouseMove() { mailLink_->WindowMouseMove(); }

}  // namespace ms
