/*
 * Adds, changes and deletes goods items in hw00: code, name, category, size, origin, unit and use.
 * Entering a code of five or more characters looks it up. A row that is found fills the boxes and
 * focuses Modify; an unknown code moves on to the name for a new item. Save, Modify and Delete
 * each run SrnrJy first and stop when Jybl is 1, then call addRecord, changeRecord or removeRecord
 * with the hwbmi key. dataFields gives the columns shared by loading, adding and changing. Price
 * and points (columns 6 and 7) are only shown here and are zeroed on add.
 */
#include "goods/FrmSpqk.h"

#include "core/Events.h"
#include "core/Values.h"
#include "forms/DbErrorBox.h"
#include "forms/LoginState.h"
#include "store/DbAccess.h"
#include "store/SavedQuery.h"
#include "store/dao/Database.h"
#include "store/dao/ZhCollation.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/Focus.h"
#include "widgets/MemoBox.h"
#include "widgets/MousePointer.h"
#include "widgets/PlaceForm.h"
#include "widgets/TextBox.h"
#include "widgets/Twips.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace ms {

namespace {

constexpr int Info = mb::Information;
constexpr int Ask = mb::Question;

// Price and points as the look-up shows them; an empty column shows as an empty box.
QString money(const dao::Value& v)
{
    return v.isNull() ? QString() : Format(v.toCurrency(), u"#,###,##0.00");
}

}  // namespace

// Builds the widgets, layout, tab order and Enter chain; data is first read in Form_Load.
FrmSpqk::FrmSpqk() : EntryForm(QStringLiteral("FrmSpqk"), Frame::Child)
{
    setCaption(QStringLiteral("　"));

    Frame1 = MakeControl<QGroupBox>(this, "Frame1", QStringLiteral("货物资料编辑"));

    TxtHwbm = MakeTextBox(Frame1, "TxtHwbm", 20, QStringLiteral("输入二位以上字符"));
    // A code of its twenty characters shown whole.
    TxtHwbm->setMinimumWidth(TwipsToPixels(1950));
    TxtHWmc = MakeTextBox(Frame1, "TxtHWmc", 15, QStringLiteral("输入二位以上汉字"));
    CboHwlb = MakeControl<ComboBox>(Frame1, "CboHwlb", ComboBox::Style::DropDown);
    TxtHwgg = MakeTextBox(Frame1, "TxtHwgg", 15);
    TxtHwcd = MakeTextBox(Frame1, "TxtHwcd", 30, QStringLiteral("输入二位以上汉字"));
    TxtJldw = MakeTextBox(Frame1, "TxtJldw", 20);
    TxtHwyt = MakeControl<MemoBox>(Frame1, "TxtHwyt");
    TxtHwsj = MakeTextBox(Frame1, "TxtHwsj");
    // Price and points are disabled: they are only shown, and FrmHwds is where they are set.
    TxtHwsj->setEnabled(false);
    TxtHwds = MakeTextBox(Frame1, "TxtHwds");
    TxtHwds->setEnabled(false);
    for (QWidget* input : std::initializer_list<QWidget*>{TxtHwbm, TxtHWmc, CboHwlb, TxtHwgg, TxtHwcd, TxtJldw,
                                                          TxtHwyt, TxtHwsj, TxtHwds})
        input->setFont(SongFont());
    // Tall enough for five lines of the box's own font plus 10 pixels.
    TxtHwyt->setFixedHeight(QFontMetrics(TxtHwyt->font()).lineSpacing() * 5 + 10);
    // Typing is capped at 200 characters.
    TxtHwyt->setTypedMaxLength(200);

    CmdSave = MakeButton(this, "CmdSave", QStringLiteral("保存(&B)"));
    CmdEdit = MakeButton(this, "CmdEdit", QStringLiteral("修改(&X)"));
    CmdDele = MakeButton(this, "CmdDele", QStringLiteral("删除(&D)"));
    CmdQcls = MakeButton(this, "CmdQcls", QStringLiteral("清屏(&Q)"));
    CmdHelp = MakeButton(this, "CmdHelp", QStringLiteral("帮助(&H)"));
    Command1 = MakeButton(this, "Command1", QStringLiteral("退出(&T)"));

    // Two rows of four fields with their labels, the use box across below them.
    auto* grid = new QGridLayout(Frame1);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(8);
    constexpr Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const std::pair<const char16_t*, QWidget*> fields[] = {
        {u"货物编码", TxtHwbm}, {u"名称", TxtHWmc},     {u"货物类别", CboHwlb}, {u"货物规格", TxtHwgg},
        {u"货物产地", TxtHwcd}, {u"计量单位", TxtJldw}, {u"售价", TxtHwsj},     {u"单位点数", TxtHwds},
    };
    // Field i goes to row i/4, label column (i%4)*2 and box column after; for example i = 6
    // (price) sits in row 1, label column 4, box column 5. Each box column stretches.
    for (int i = 0; i < 8; ++i) {
        grid->addWidget(MakeLabel(Frame1, QStringLiteral("Label%1").arg(i + 1), QString::fromUtf16(fields[i].first),
                                  right, fields[i].second),
                        i / 4, (i % 4) * 2);
        grid->addWidget(fields[i].second, i / 4, (i % 4) * 2 + 1);
        grid->setColumnStretch((i % 4) * 2 + 1, 1);
    }
    // The use label is top-aligned because its box spans several lines; the box covers columns 1
    // to 7 of row 2.
    grid->addWidget(MakeLabel(Frame1, "Label9", QStringLiteral("商品货物用途"), right, TxtHwyt), 2, 0,
                    Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(TxtHwyt, 2, 1, 1, 7);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    for (QPushButton* b : {CmdSave, CmdEdit, CmdDele, CmdQcls, CmdHelp, Command1})
        buttons->addWidget(b);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 8, 10, 10);
    outer->addWidget(Frame1, 1);
    outer->addLayout(buttons);

    QWidget* previous = nullptr;
    for (QWidget* w : std::initializer_list<QWidget*>{TxtHwbm, TxtHWmc, CboHwlb, TxtHwgg, TxtHwcd, TxtJldw, TxtHwyt,
                                                      TxtHwsj, TxtHwds, CmdSave, CmdEdit, CmdDele, CmdQcls, CmdHelp,
                                                      Command1}) {
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }

    // Blanks are never typed into any box; the price and points boxes take no typing at all.
    enterChain({
        {.box = TxtHwbm,
         .checks = {EntryCheck::minLength(TxtHwbm, 5, QStringLiteral("货物代码不能小于五位字符。"), Selection::all(), Ask)},
         .then = [this] { lookUp(); }},
        {.box = TxtHWmc,
         .checks = {EntryCheck::minLength(TxtHWmc, 2, QStringLiteral("货物名称至少需要输入二位汉字。"), Selection::first(2))},
         .next = CboHwlb},
        {.box = CboHwlb,
         .checks = {EntryCheck::minLength(CboHwlb, 1, QStringLiteral("货物类别输入不完整"), Selection::all())},
         .next = TxtHwgg},
        {.box = TxtHwgg,
         .checks = {EntryCheck::minLength(TxtHwgg, 1, QStringLiteral("货物规格输入不完整。"), Selection::none(), Ask)},
         .next = TxtHwcd},
        // The origin counts its characters as they stand.
        {.box = TxtHwcd,
         .checks = {{[this] { return Len(Text(TxtHwcd)) < 2; }, QStringLiteral("货物产地至少需要输入二位汉字"), TxtHwcd,
                     Selection::all(), Ask}},
         .next = TxtJldw},
        {.box = TxtJldw,
         .checks = {EntryCheck::minLength(TxtJldw, 1, QStringLiteral("货物计量单位输入不完整。"), Selection::none(), Ask)},
         .next = TxtHwyt},
    });
    // Enter in the use box goes straight to Save.
    enterToButton(TxtHwyt, CmdSave, Blank::Swallow);

    onClick(CmdSave, [this] { CmdSave_Click(); });
    onClick(CmdEdit, [this] { CmdEdit_Click(); });
    onClick(CmdDele, [this] { CmdDele_Click(); });
    onClick(CmdQcls, [this] { CmdQcls_Click(); });
    onClick(CmdHelp, [this] { CmdHelp_Click(); });
    onClick(Command1, [this] { Command1_Click(); });

    setClientSizeTwips(10800, 4200);
}

// Places the window against the main window, lets pending events run, resets the form through
// Qpcls inside guard, and puts the focus on the code.
void FrmSpqk::Form_Load()
{
    PlaceForm(this, Placement(PlaceRef::MainWindow, PlaceSize::Outer, 3));
    DoEvents();
    // A file that cannot be read leaves the window open with an empty category list.
    guard([this] { Qpcls(); });
    SetFocus(TxtHwbm);
}

// Leaves cancel as it is and rebuilds the menus by level.
void FrmSpqk::Form_QueryUnload(bool& cancel, UnloadMode mode)
{
    DoEvents();
    Moduqarnix::MenuByLevel();
}

// Refills any category box from the distinct hwlb values of hw00. The box is cleared first, so an
// empty table leaves it empty. Null categories are skipped, and the rest are added in Chinese
// collation order. FrmHwds calls this with its own box.
void FrmSpqk::FillCategories(ComboBox* box)
{
    auto [db, rs] = OpenSavedQuery({QStringLiteral("select distinct hwlb from hw00 ")});
    box->Clear();
    // A goods row without a category adds nothing to the list.
    QStringList categories;
    if (rs.recordCount() > 0) {
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const dao::Value category = rs.value(0);
            if (!category.isNull())
                categories << category.toText();
            // Lets the window stay responsive while rows are read.
            DoEvents();
        }
    }
    // Stable, so categories that compare equal keep the order the query returned them in.
    std::stable_sort(categories.begin(), categories.end(),
                     [](const QString& a, const QString& b) { return dao::ZhCompare(a, b) < 0; });
    for (const QString& category : categories)
        box->AddItem(category);
    rs.close();
    db.close();
    SetPointer(Pointer::Arrow);
}

// Empties every editable box and the points box, sets the price to 0.00, keeps points disabled and
// reloads the categories.
void FrmSpqk::Qpcls()
{
    for (QWidget* box : std::initializer_list<QWidget*>{TxtHwbm, TxtHWmc, TxtHwgg, TxtHwcd, TxtJldw, TxtHwyt, TxtHwds})
        SetText(box, QString());
    TxtHwsj->setText(QStringLiteral("0.00"));
    TxtHwds->setEnabled(false);
    FillCategories(CboHwlb);
}

// Trims every box, the use box included, then checks code, name, category, size, origin and unit
// in that order; Jybl carries the result.
void FrmSpqk::SrnrJy()
{
    const auto normalise = [this] {
        for (QWidget* box : std::initializer_list<QWidget*>{TxtHwbm, TxtHWmc, CboHwlb, TxtJldw, TxtHwsj, TxtHwgg,
                                                            TxtHwcd, TxtHwyt}) {
            const QString trimmed = Trim(Text(box));
            if (trimmed != Text(box))
                SetText(box, trimmed);
        }
    };
    const std::vector<EntryCheck> checks = {
        EntryCheck::minLength(TxtHwbm, 5, QStringLiteral("输入货物编码，货物编码不能少于5位字符"), Selection::first(5)),
        EntryCheck::minLength(TxtHWmc, 1, QStringLiteral("输入货物名称"), Selection::none()),
        EntryCheck::minLength(CboHwlb, 1, QStringLiteral("输入货物类别"), Selection::none()),
        EntryCheck::minLength(TxtHwgg, 1, QStringLiteral("输入货物规格"), Selection::all()),
        EntryCheck::minLength(TxtHwcd, 2, QStringLiteral("货物产地至少需要二位汉字"), Selection::all()),
        EntryCheck::minLength(TxtJldw, 1, QStringLiteral("输入货物计量单位"), Selection::all()),
    };
    // The file takes no empty text: an empty use is kept as two blanks.
    inputCheck(normalise, checks, [this] {
        if (Text(TxtHwyt).isEmpty())
            SetText(TxtHwyt, QStringLiteral("  "));
    });
}

// Column index to box: 0 (code) is handled on its own, 6 and 7 (price, points) are never written
// from boxes, and 8 is the use.
std::vector<FieldBinding> FrmSpqk::dataFields() const
{
    return {{1, TxtHWmc}, {2, CboHwlb}, {3, TxtHwgg}, {4, TxtHwcd}, {5, TxtJldw}, {8, TxtHwyt}};
}

// The untrimmed code; the buttons call this only after SrnrJy has trimmed it.
RecordKey FrmSpqk::key() const
{
    return {QStringLiteral("hw00"), QStringLiteral("hwbmi"), {Text(TxtHwbm)}};
}

void FrmSpqk::lookUp()
{
    dao::Database db = OpenDb();
    dao::Recordset rs = seekRecord(db, {QStringLiteral("hw00"), QStringLiteral("hwbmi"), {Trim(Text(TxtHwbm))}});
    if (rs.noMatch()) {
        // A new goods item is entered under the typed code.
        moveTo(TxtHWmc, Selection::all());
        return;
    }
    loadFields(rs, {{0, TxtHwbm}});
    loadFields(rs, dataFields());
    // The use is trimmed on display, so the two blanks stored for an empty use come back as an
    // empty box.
    SetText(TxtHwyt, Trim(Text(TxtHwyt)));
    TxtHwsj->setText(money(rs.value(6)));
    TxtHwds->setText(money(rs.value(7)));
    SetFocus(CmdEdit);
}

// Validation runs outside the try, then addRecord refuses a code already on file and points the
// focus at Modify; a successful add clears the form.
void FrmSpqk::CmdSave_Click()
{
    SrnrJy();
    if (Jybl == 1)
        return;
    try {
        const QString code = Text(TxtHwbm);
        // A new item has neither price nor points until FrmHwds sets them.
        const bool added = addRecord(key(), {QStringLiteral("系统中已有此货物资料，可以修改"), CmdEdit},
                                     [&](dao::Recordset& rs) {
                                         rs.setValue(0, code);
                                         storeFields(rs, dataFields());
                                         rs.setValue(6, Currency());
                                         rs.setValue(7, Currency());
                                     });
        if (added) {
            Qpcls();
            SetFocus(TxtHwbm);
        }
        DoEvents();
    } catch (const RuntimeError& e) {
        ShowDbError(e, DbErrorBox::A);
    }
}

// changeRecord refuses a code not on file and points at Save; only the dataFields columns are
// rewritten.
void FrmSpqk::CmdEdit_Click()
{
    SrnrJy();
    if (Jybl == 1)
        return;
    try {
        // Neither the code nor the price nor the points change here.
        if (changeRecord(key(), {QStringLiteral("系统中没有此货物资料，先保存后修改"), CmdSave},
                         [&](dao::Recordset& rs) { storeFields(rs, dataFields()); })) {
            Qpcls();
            SetFocus(TxtHwbm);
        }
        DoEvents();
    } catch (const RuntimeError& e) {
        ShowDbError(e, DbErrorBox::A);
    }
}

// Asks first, then validates. Any hw01 row for the code blocks the delete, with the focus sent to
// Modify; a missing item points at Save.
void FrmSpqk::CmdDele_Click()
{
    if (!confirm(QStringLiteral("的确要删除此货物资料吗，删除资料后，\r\n\r\n该货物购货纪录也将被删除，继续吗？")))
        return;
    SrnrJy();
    if (Jybl == 1)
        return;
    try {
        const QString code = Text(TxtHwbm);
        // A goods item that has been moved, whenever and however, stays.
        const auto moved = [&](dao::Database& db) {
            dao::Recordset movements =
                StoreAndOpen(db, QStringLiteral("000"), QStringLiteral("select * from hw01 where hwbm = ?"), {code});
            if (movements.recordCount() == 0)
                return false;
            movements.close();
            MsgBox(QStringLiteral("库存商品帐中已经登录此商品。不能删除可以修改"), Info, QString());
            SetFocus(CmdEdit);
            return true;
        };
        if (removeRecord(key(), {QStringLiteral("系统中没有此货物资料，不能删除"), CmdSave}, moved)) {
            Qpcls();
            SetFocus(TxtHwbm);
        }
        DoEvents();
    } catch (const RuntimeError& e) {
        ShowDbError(e, DbErrorBox::A);
    }
}

void FrmSpqk::CmdQcls_Click()
{
    Qpcls();
    SetFocus(TxtHwbm);
}

// Opens help under the key HWQK.
void FrmSpqk::CmdHelp_Click() { showHelp(QStringLiteral("HWQK")); }

// Hands control back to the menus and restores the arrow pointer.
void FrmSpqk::Command1_Click()
{
    exitToMenus();
    SetPointer(Pointer::Arrow);
}

}  // namespace ms
