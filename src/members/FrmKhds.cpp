/*
 * Member points window: the left frame lists the kh02 codes whose points reach a chosen threshold,
 * and the right side looks up one member (by Enter in the code box or a click in the list) through
 * a kh00 and kh02 join, so the points can be retyped and written back to kh02 by an index seek.
 * Data1 feeds the code box's drop-down from kh00 and Data2 feeds the found list. Qpcls resets both
 * sources and every box; it runs on load, on the clear button and after each stored edit, then
 * with kh02 named as written.
 */
#include "members/FrmKhds.h"

#include "core/Events.h"
#include "core/Values.h"
#include "forms/DataControl.h"
#include "forms/DbErrorBox.h"
#include "forms/LoginState.h"
#include "store/SavedQuery.h"
#include "store/dao/Database.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/Focus.h"
#include "widgets/KeyPress.h"
#include "widgets/ListBox.h"
#include "widgets/MousePointer.h"
#include "widgets/PlaceForm.h"
#include "widgets/TextBox.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <optional>

namespace ms {

namespace {

// Short name for the Information style used by every reject and message here.
constexpr int Info = mb::Information;

}  // namespace

FrmKhds::FrmKhds() : EntryForm(QStringLiteral("FrmKhds"), Frame::Child)
{
    setCaption(QStringLiteral("会员消费积点维护"));

    Frame1 = PlaceTwips(MakeControl<QGroupBox>(this, "Frame1", QStringLiteral("查询客户点数")), 120, 120, 2400, 3960);
    CboHyds = PlaceTwips(MakeControl<ComboBox>(Frame1, "CboHyds", ComboBox::Style::DropDown), 120, 360, 1320, 330);
    CmdSeek = PlaceTwips(MakeButton(Frame1, "CmdSeek", QStringLiteral("查询")), 1560, 345, 720, 360);
    LisHybm = PlaceTwips(MakeControl<ListBox>(Frame1, "LisHybm"), 120, 840, 2160, 3000);

    PlaceTwips(MakeLabel(this, "Label1", QStringLiteral("会员编码")), 2700, 360, 840, 330);
    CboHybm = PlaceTwips(MakeControl<ComboBox>(this, "CboHybm", ComboBox::Style::DropDown), 3600, 360, 1740, 330);
    PlaceTwips(MakeLabel(this, "Label2", QStringLiteral("会员名称")), 2700, 900, 840, 330);
    TxtHymc = PlaceTwips(MakeTextBox(this, "TxtHymc"), 3600, 900, 1740, 330);
    // Read-only: the name is filled only by lookUp from the join.
    TxtHymc->setReadOnly(true);
    PlaceTwips(MakeLabel(this, "Label3", QStringLiteral("会员点数")), 2700, 1440, 840, 330);
    TxtHyds = PlaceTwips(MakeTextBox(this, "TxtHyds"), 3600, 1440, 1740, 330);

    CmdEdit = PlaceTwips(MakeButton(this, "CmdEdit", QStringLiteral("修改(&E)")), 2700, 2280, 1200, 400);
    CmdQcls = PlaceTwips(MakeButton(this, "CmdQcls", QStringLiteral("清屏(&Q)")), 4140, 2280, 1200, 400);
    CmdExit = PlaceTwips(MakeButton(this, "CmdExit", QStringLiteral("退出(&T)")), 2700, 2880, 1200, 400);
    CmdHelp = PlaceTwips(MakeButton(this, "CmdHelp", QStringLiteral("操作说明(&H)")), 4140, 2880, 1200, 400);

    // Tab order runs through the search controls, the code, the points and the buttons, and ends
    // on the read-only name box.
    setTabOrder(CboHyds, CmdSeek);
    setTabOrder(CmdSeek, LisHybm);
    setTabOrder(LisHybm, CboHybm);
    setTabOrder(CboHybm, TxtHyds);
    setTabOrder(TxtHyds, CmdEdit);
    setTabOrder(CmdEdit, CmdQcls);
    setTabOrder(CmdQcls, CmdExit);
    setTabOrder(CmdExit, CmdHelp);
    setTabOrder(CmdHelp, TxtHymc);

    Data1 = new DataControl(QStringLiteral("Data1"), this);
    Data2 = new DataControl(QStringLiteral("Data2"), this);

    onKeyPress(CboHybm, [this](int& k) { CboHybm_KeyPress(k); });
    on(LisHybm, &ListBox::Click, [this] { LisHybm_Click(); });
    onClick(CmdSeek, [this] { CmdSeek_Click(); });
    onClick(CmdEdit, [this] { CmdEdit_Click(); });
    onClick(CmdQcls, [this] { CmdQcls_Click(); });
    onClick(CmdExit, [this] { CmdExit_Click(); });
    onClick(CmdHelp, [this] { CmdHelp_Click(); });

    setClientSizeTwips(5460, 4200);
}

void FrmKhds::Form_Load()
{
    PlaceForm(this, Placement(PlaceRef::MainWindow, PlaceSize::Outer, 3));
    DoEvents();
    // A reset that fails still leaves the window shown and usable.
    guard([this] { Qpcls(); });
}

void FrmKhds::Qpcls(const std::optional<QStringList>& written)
{
    CboHyds->Clear();
    // Threshold choices from 100 to 100000 in steps of 100, 1000 entries, each formatted as
    // Currency; the text is cleared afterwards so no threshold is preset.
    for (int points = 100; points <= 100000; points += 100)
        CboHyds->AddItem(Str(Currency::fromInt(points)));
    CboHyds->SetText(QString());

    Data1->setRecordSource(QStringLiteral("select khbm from kh00"));
    Data1->setSourceTable(QStringLiteral("kh00"));
    // The tables just written are passed on, nothing on a plain reset and kh02 after an edit, so
    // this refresh can depend on them.
    Data1->refreshAfterWrite(written);
    // Data2 gets a fixed statement here; CmdSeek_Click replaces it with the threshold query.
    Data2->setRecordSource(QStringLiteral("select khbm from kh02 where khbm=''"));
    Data2->refresh();

    Data1->setListField(CboHybm, QStringLiteral("khbm"));
    TxtHymc->setText(QString());
    TxtHyds->setText(QString());
    // Index -1 drops any selection left from an earlier search.
    LisHybm->SetListIndex(-1);
    CboHybm->SetText(QString());
    SetPointer(Pointer::Arrow);
}

void FrmKhds::lookUp(const QString& code)
{
    try {
        // An inner join: a member in kh00 without a kh02 row is not found and gets the same
        // missing-member message.
        auto [db, rs] = OpenSavedQuery({QStringLiteral("select kh00.khbm,kh00.khmc,kh02.dslj from kh00 inner join kh02 "
                                                       "on kh00.khbm=kh02.khbm where kh00.khbm=?"),
                                        {code}});
        DoEvents();
        if (rs.recordCount() == 0) {
            rs.close();
            db.close();
            reject(CboHybm, QStringLiteral("没有此会员资料"), Info);
            return;
        }
        // Name and points go through textOrEmpty, so a Null shows as an empty box.
        CboHybm->SetText(rs.value(0).toText());
        const dao::Value name = rs.value(1);
        TxtHymc->setText(name.textOrEmpty());
        const dao::Value points = rs.value(2);
        TxtHyds->setText(points.textOrEmpty());
        rs.close();
        db.close();
        moveTo(TxtHyds);
    } catch (const RuntimeError& e) {
        ShowDbError(e, DbErrorBox::B);
    }
}

void FrmKhds::CboHybm_KeyPress(int& keyAscii)
{
    // Only Enter goes on; a code shorter than 5 characters is ignored without a message. The
    // length is taken before trimming, so two spaces followed by three letters pass and the three
    // letters are looked up.
    if (!TakeEnter(keyAscii))
        return;
    if (Len(CboHybm->Text()) < 5)
        return;
    lookUp(Trim(CboHybm->Text()));
}

void FrmKhds::LisHybm_Click()
{
    const int row = LisHybm->ListIndex();
    // A row that is not selected or holds empty text is ignored.
    if (!LisHybm->Selected(row) || LisHybm->List(row).isEmpty())
        return;
    lookUp(LisHybm->List(row));
}

void FrmKhds::CmdSeek_Click()
{
    // The threshold box takes any typing; only a number can be compared with the points.
    const std::optional<Currency> threshold = Currency::parse(CboHyds->Text());
    if (!threshold) {
        reject(CboHyds, QStringLiteral("会员点数输入错误"), Info);
        return;
    }
    // The threshold is bound as a parameter: with 500, each member with 500 points or more is
    // listed.
    Data2->setRecordSource(QStringLiteral("select khbm from kh02 where dslj>=?"), {*threshold});
    Data2->refresh();
    // The list is rebound before the count check, so an empty result still clears it; focus then
    // returns to the threshold box.
    Data2->setListField(LisHybm, QStringLiteral("khbm"));
    if (Data2->recordCount() == 0) {
        MsgBox(QStringLiteral("没有符合查询条件的会员内容"), Info, QString());
        SetFocus(CboHyds);
    }
}

void FrmKhds::CmdEdit_Click()
{
    // The same 5-character rule as the Enter look-up, but with a message.
    if (Len(CboHybm->Text()) < 5) {
        reject(CboHybm, QStringLiteral("会员编码输入错误"), Info);
        return;
    }
    // A number beyond what the column holds is no points value either.
    const std::optional<Currency> points = Currency::parse(TxtHyds->text());
    if (!points) {
        reject(TxtHyds, QStringLiteral("会员点数输入错误"), Info);
        return;
    }
    // Zero points are accepted; only a negative value is refused.
    if (points->isNegative()) {
        reject(TxtHyds, QStringLiteral("会员点数不能小于零"), Info);
        return;
    }
    try {
        dao::Database db = OpenCleared();
        dao::Recordset rs = db.openTable(QStringLiteral("kh02"));
        rs.setIndex(QStringLiteral("khbmi"));
        // Only kh02 is searched and written, by the trimmed code; the name box plays no part in
        // the save.
        rs.seek(QStringLiteral("="), {Trim(CboHybm->Text())});
        if (rs.noMatch()) {
            // Nothing was changed: say so and keep what was typed.
            rs.close();
            db.close();
            reject(CboHybm, QStringLiteral("没有此会员资料"), Info);
            return;
        }
        rs.edit();
        // Column 1 takes the parsed points, which replace the stored value rather than adding to
        // it.
        rs.setValue(1, *points);
        rs.update();
        rs.close();
        db.close();
        // kh02 is named as the written table; focus then goes to the threshold box for a new
        // search.
        Qpcls(QStringList{QStringLiteral("kh02")});
        SetFocus(CboHyds);
    } catch (const RuntimeError& e) {
        ShowDbError(e, DbErrorBox::B);
    }
}

void FrmKhds::CmdQcls_Click()
{
    Qpcls();
    SetFocus(CboHyds);
}

void FrmKhds::CmdExit_Click()
{
    Unload();
    // Pending events run after the unload and before the pointer reset and
    // Moduqarnix::MenuByLevel.
    DoEvents();
    SetPointer(Pointer::Arrow);
    Moduqarnix::MenuByLevel();
}

void FrmKhds::CmdHelp_Click() { showHelp(QStringLiteral("KHDS")); }

}  // namespace ms
