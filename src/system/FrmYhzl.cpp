/*
 * Builds and runs the entry window for the one row of table uselz: six text boxes laid out from
 * kBoxes, each with a minimum length kept in fields_. After construction, fields_ drives the
 * window. Enter in a box checks that box's minimum and moves on. Save checks all six and writes
 * them as the row's first six columns. Qpcls reloads the boxes from the row. The order of fields_
 * must match both the boxes' order and the column order of uselz, because every loop here indexes
 * by position.
 */
#include "system/FrmYhzl.h"

#include "core/Values.h"
#include "forms/DbErrorBox.h"
#include "store/DbAccess.h"
#include "widgets/Controls.h"
#include "widgets/Focus.h"
#include "widgets/MousePointer.h"
#include "widgets/MsgBox.h"
#include "widgets/PlaceForm.h"
#include "widgets/TextBox.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace ms {

namespace {

// The design of one text box: its object name, its label's caption, the length passed to
// MakeTextBox, and a tooltip. The minimums that the tooltips state are enforced separately,
// through fields_.
struct BoxDesign
{
    const char16_t* name;
    const char16_t* label;
    int typedMax;
    const char16_t* toolTip;
};

// Row i becomes Label{i+1} and boxes[i]. The constructor assigns the members by this index, so
// reordering rows changes which member holds which box.
const BoxDesign kBoxes[] = {
    {u"TxtYhmc", u"用户名称", 30, u"至少输入二位汉字"},
    {u"TxtSwdj", u"税务登记", 20, u"至少输入15位字符"},
    {u"TxtJydz", u"经营地址", 30, u"至少输入四位汉字"},
    {u"TxtTele", u"联系电话", 30, u"至少输入七位字符"},
    {u"TxtKhyh", u"开户银行", 30, u"至少输入二位汉字"},
    {u"TxtYhzh", u"银行帐号", 50, u"至少输入六位字符"},
};

}  // namespace

FrmYhzl::FrmYhzl() : EntryForm(QStringLiteral("FrmYhzl"), Frame::Child)
{
    setCaption(QString());
    Frame1 = PlaceTwips(MakeControl<QGroupBox>(this, "Frame1", QStringLiteral("用户资料登录")), 120, 60, 6360, 3420);

    TextBox* boxes[6];
    // Rows are 480 twips apart, and each box sits 40 higher than its label so the 330-high box
    // straddles the 300-high label. Row 5's box starts at 380 + 5*480 = 2780 and ends at 3110,
    // inside the 3420-high frame.
    for (int i = 0; i < 6; ++i) {
        const BoxDesign& d = kBoxes[i];
        PlaceTwips(MakeLabel(Frame1, QStringLiteral("Label%1").arg(i + 1), QString::fromUtf16(d.label)), 300,
                   420 + i * 480, 1100, 300);
        TextBox* box = MakeTextBox(Frame1, QString::fromUtf16(d.name), d.typedMax);
        box->setToolTip(QString::fromUtf16(d.toolTip));
        PlaceTwips(box, 1440, 380 + i * 480, 4560, 330);
        boxes[i] = box;
    }
    TxtYhmc = boxes[0];
    TxtSwdj = boxes[1];
    TxtJydz = boxes[2];
    TxtTele = boxes[3];
    TxtKhyh = boxes[4];
    TxtYhzh = boxes[5];

    CmdSave = PlaceTwips(MakeButton(this, "CmdSave", QStringLiteral("保存")), 1200, 3660, 1200, 450);
    CmdQcls = PlaceTwips(MakeButton(this, "CmdQcls", QStringLiteral("清屏")), 2760, 3660, 1200, 450);
    CmdExit = PlaceTwips(MakeButton(this, "CmdExit", QStringLiteral("退出")), 4320, 3660, 1200, 450);
    setClientSizeTwips(6600, 4320);

    // Each minimum is compared with Len of the box text. Entry i must stay aligned with kBoxes row
    // i and with column i of uselz.
    fields_ = {
        {TxtYhmc, 2, u"会员单位输入不完整", u"用户名称至少输入二位汉字"},
        {TxtSwdj, 15, u"会员单位税务登记号码输入不完整", u"税务登记号码至少输入15位字符"},
        {TxtJydz, 4, u"会员单位地址输入不完整", u"经营地址至少输入四位汉字"},
        {TxtTele, 7, u"会员单位电话号码输入不完整", u"用户电话号码至少输入7位字符"},
        {TxtKhyh, 2, u"会员单位开户银行输入不完整", u"用户开户银行至少输入二位汉字"},
        {TxtYhzh, 6, u"会员单位银行帐号输入不完整", u"用户银行帐号至少输入6位字符"},
    };
    // Chains the tab order through the boxes in fields_ order. Each box's Enter is bound to
    // enterKey with i captured by value, so each lambda keeps its own index.
    QWidget* previous = nullptr;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (previous)
            setTabOrder(previous, fields_[i].box);
        previous = fields_[i].box;
        enterKeys(fields_[i].box, [this, i] { enterKey(i); });
    }
    setTabOrder(TxtYhzh, CmdSave);
    setTabOrder(CmdSave, CmdQcls);
    setTabOrder(CmdQcls, CmdExit);

    onClick(CmdSave, [this] { CmdSave_Click(); });
    onClick(CmdQcls, [this] { CmdQcls_Click(); });
    onClick(CmdExit, [this] { CmdExit_Click(); });
}

void FrmYhzl::Form_Load()
{
    PlaceForm(this, Placement(PlaceRef::MainWindow, PlaceSize::Outer, 3));
    guard([this] { Qpcls(); });
    // A reset that failed did not get as far as the arrow: it comes back after the box.
    SetPointer(Pointer::Arrow);
}

void FrmYhzl::Qpcls()
{
    for (const Field& f : fields_)
        f.box->clear();
    dao::Database db = OpenDb();
    dao::Recordset rs = db.openTable(QStringLiteral("uselz"));
    // A row counts as stored only when one exists and its first column, the name, is non-Null;
    // otherwise the boxes stay empty and nothing is selected. textOrEmpty turns a Null column into
    // an empty box.
    if (rs.recordCount() > 0 && !rs.value(0).isNull()) {
        for (int i = 0; i < 6; ++i) {
            const dao::Value v = rs.value(i);
            fields_[i].box->setText(v.textOrEmpty());
        }
        SelectAll(TxtYhmc);
    }
    rs.close();
    db.close();
    SetPointer(Pointer::Arrow);
}

void FrmYhzl::enterKey(std::size_t field)
{
    const Field& f = fields_[field];
    // A box shorter than its minimum keeps the focus, shows its enterMessage and passes
    // Selection::first(minimum). For example, TxtSwdj with 12 characters is refused, while 15 or
    // more moves on.
    if (Len(f.box->text()) < f.minimum) {
        reject(f.box, QString::fromUtf16(f.enterMessage), mb::Information, Selection::first(f.minimum));
        return;
    }
    // The last box has no next box, so Enter hands the focus to CmdSave.
    if (field + 1 < fields_.size())
        moveTo(fields_[field + 1].box);
    else
        SetFocus(CmdSave);
}

void FrmYhzl::CmdSave_Click()
{
    try {
        // Checks every box before the file is opened and stops at the first short one, so at most
        // one message shows and nothing is written.
        for (const Field& f : fields_)
            if (Len(f.box->text()) < f.minimum) {
                reject(f.box, QString::fromUtf16(f.saveMessage), mb::Information,
                       Selection::first(f.minimum));
                return;
            }
        dao::Database db = OpenDb();
        dao::Recordset rs = db.openTable(QStringLiteral("uselz"));
        // The table keeps one row: a stored row is changed even when its name is Null.
        if (rs.recordCount() > 0) {
            // moveFirst before edit makes sure the first row is the one changed.
            rs.moveFirst();
            rs.edit();
        } else {
            rs.addNew();
        }
        // Each box's text is written as typed to columns 0 to 5, in fields_ order.
        for (int i = 0; i < 6; ++i)
            rs.setValue(i, fields_[i].box->text());
        rs.update();
        rs.close();
        db.close();
        MsgBox(QStringLiteral("用户资料保存成功"), mb::Information, QString());
        // Reloading after the message shows the boxes as the row now stores them.
        Qpcls();
    } catch (const RuntimeError& e) {
        // A RuntimeError from opening, editing or updating is shown here. Qpcls is not reached, so
        // the boxes keep what was typed.
        ShowDbError(e, DbErrorBox::A);
    }
}

void FrmYhzl::CmdQcls_Click()
{
    // Clearing reloads the stored row rather than leaving the boxes blank.
    Qpcls();
    moveTo(TxtYhmc);
}

void FrmYhzl::CmdExit_Click() { exitToMenus(); }

}  // namespace ms
