/*
 * A child window that imports members, sales staff or goods from a workbook. Qpcls and SetMode
 * keep mode_ and the blue instruction label in step, and CmdPath_Click fills the read-only path
 * box from a file dialog. CmdLink_Click confirms, maps mode_ through ImportModeOf and runs a
 * WorkbookImport, first read and then write on one open database, keeping the window painted
 * through a LongWork. It derives from Form rather than WorkingForm, so its exit brings the menus
 * back only when no other form is loaded.
 */
#include "maintenance/FrmLink.h"

#include "core/Events.h"
#include "core/Values.h"
#include "forms/DbErrorBox.h"
#include "forms/LoginState.h"
#include "maintenance/WorkbookImport.h"
#include "store/DbAccess.h"
#include "widgets/Controls.h"
#include "widgets/FileDialog.h"
#include "widgets/Focus.h"
#include "widgets/LongWork.h"
#include "widgets/MsgBox.h"
#include "widgets/PlaceForm.h"
#include "widgets/TextBox.h"

#include <QLabel>
#include <QPushButton>

namespace ms {

FrmLink::FrmLink() : Form(QStringLiteral("FrmLink"), Frame::Child)
{
    setCaption(QStringLiteral("导入数据"));
    LabBtnr = PlaceTwips(MakeLabel(this, "LabBtnr", QString(), Qt::AlignLeft | Qt::AlignTop), 120, 120, 6375, 2535);
    LabBtnr->setWordWrap(true);
    LabBtnr->setFont(SongFont(10.5));
    QPalette blue = LabBtnr->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    LabBtnr->setPalette(blue);
    TxtPath = PlaceTwips(MakeTextBox(this, "TxtPath"), 120, 2880, 6375, 375);
    TxtPath->setReadOnly(true);
    TxtPath->setFont(SongFont(10.5));
    CmdPath = PlaceTwips(MakeButton(this, "CmdPath", QStringLiteral("查找EXECL工作表")), 4200, 3360, 2295, 375);
    CmdLink = PlaceTwips(MakeButton(this, "CmdLink", QStringLiteral("导入")), 120, 3840, 3000, 375);
    CmdExit = PlaceTwips(MakeButton(this, "CmdExit", QStringLiteral("退出")), 3480, 3840, 3000, 375);
    setClientSizeTwips(6600, 4350);
    setTabOrder(TxtPath, CmdPath);
    setTabOrder(CmdPath, CmdLink);
    setTabOrder(CmdLink, CmdExit);

    onClick(CmdPath, [this] { CmdPath_Click(); });
    onClick(CmdLink, [this] { CmdLink_Click(); });
    onClick(CmdExit, [this] { CmdExit_Click(); });
}

void FrmLink::Form_Load()
{
    PlaceForm(this, Placement(PlaceRef::MainWindow, PlaceSize::Outer, 3));
    Qpcls();
    SetFocus(TxtPath);
}

// Any text other than the three mode names gives an empty string, which Qpcls and SetMode then
// show as an empty label.
QString FrmLink::Instructions(const QString& formMode)
{
    QString line1, line2;
    if (formMode == u"Hyzl") {
        line1 = QStringLiteral("此功能是从将EXECL表中用户资料内容，导入到数据库中。");
        line2 = QStringLiteral("在导入前，用户一定要将EXECL表中的内容按“用户编码、用户名称、会员简称、会员性别、")
                + QStringLiteral("会员生日、身份证号、工作单位、通信地址、电话、电子信箱、入会时间、邮政编码、补充说明”排列顺序登录表中内容。")
                + QStringLiteral("导入数据时，导入默工作薄的工作表名为“Sheet1”，导入数据的默认起点是“A2”,工作表范例请见“会员资料表”。");
    } else if (formMode == u"Ywzl") {
        line1 = QStringLiteral("此功能是从将EXECL表中销售人员资料内容，导入到数据库中。");
        line2 = QStringLiteral("在导入前，用户一定要将EXECL表中的内容按“业务人员编码、业务人员姓名、姓名简称、性别、")
                + QStringLiteral("生日、身份证号、通信地址、电话、电子信箱、参加工作时间、邮政编码、补充说明”排列顺序登录表中内容。")
                + QStringLiteral("导入数据时，导入默工作薄的工作表名为“Sheet1”，导入数据的默认起点是“A2”,工作表范例请见“业务人员资料表”。");
    } else if (formMode == u"Spzl") {
        line1 = QStringLiteral("此功能是从将EXECL表中商品货物资料内容，导入到数据库中。");
        line2 = QStringLiteral("在导入前，用户一定要将EXECL表中的内容按“货物编码、货物名称、货物类别、")
                + QStringLiteral("货物规格、货物产地、计量单位、货物售价、单位点数”排列顺序登录表中内容，货物产地内容不能超过30位字符或汉字。表中所有内容都必须输入，否则将影响导入数据的准确性。")
                + QStringLiteral("导入数据时，导入默工作薄的工作表名为“Sheet1”，导入数据的默认起点是“A2”,工作表范例请见“商品货物资料表”。");
    } else {
        return QString();
    }
    // The two mode lines are followed by a reminder line and a confirmation line, joined with
    // CR-LF breaks.
    return line1 + QStringLiteral("\r\n") + line2 + QStringLiteral("\r\n以上内容请切记\r\n")
           + QStringLiteral("如果你对以上内容确认无误，请点按导入数据开始进行导入。");
}

void FrmLink::Qpcls()
{
    TxtPath->clear();
    LabBtnr->clear();
    // The mode is read from Moduqarnix::FormMode at each reset, so a reset replaces any mode set
    // earlier by SetMode.
    mode_ = Moduqarnix::FormMode;
    LabBtnr->setText(Instructions(mode_));
}

void FrmLink::SetMode(const QString& formMode)
{
    mode_ = formMode;
    LabBtnr->setText(Instructions(mode_));
}

void FrmLink::CmdPath_Click()
{
    const QString chosen = GetOpenFileName(this, QStringLiteral("工作表文件(*.xls)|*.xls;*.xlsx;*.ods"),
                                           QStringLiteral("c:\\"), QStringLiteral("导入工作表数据"));
    // A cancelled dialog keeps the name it held.
    if (!chosen.isEmpty())
        dialogName_ = chosen;
    // The box shows the kept name, so after a cancel it shows the last chosen file again, or stays
    // empty when none was ever chosen.
    TxtPath->setText(dialogName_);
    SetFocus(CmdLink);
}

void FrmLink::setButtonsEnabled(bool enabled)
{
    for (QPushButton* b : {CmdPath, CmdLink, CmdExit})
        b->setEnabled(enabled);
}

void FrmLink::CmdLink_Click()
{
    if (Trim(TxtPath->text()).isEmpty()) {
        MsgBox(QStringLiteral("选择导入工作表"), mb::OkOnly);
        SetFocus(CmdPath);
        return;
    }
    if (MsgBox(QStringLiteral("导入数据工作表选择正确吗？开始导入数据，确认吗？"), mb::OkCancel + mb::Question, QString())
        != mb::Ok)
        return;
    // A window loaded without an import mode reads nothing.
    const std::optional<ImportMode> mode = ImportModeOf(mode_);
    if (!mode)
        return;

    // The window repaints while it works and takes no input; whatever ends the import gives it
    // back its input, its buttons and the arrow.
    LongWork work(frameWidget());
    setButtonsEnabled(false);
    // Its destructor re-enables the buttons on every way out of this method, including an
    // exception that the catch below does not take.
    struct ButtonsBack
    {
        FrmLink* window;
        ~ButtonsBack() { window->setButtonsEnabled(true); }
    } buttonsBack{this};
    // The input that waited reaches the other windows; what was meant for this one goes.
    auto end = [&] {
        work.end();
        setButtonsEnabled(true);
    };
    try {
        // The second argument is true only for user level 2. In goods mode that stores each
        // currency column as zero instead of the cell's value.
        WorkbookImport import(*mode, Moduqarnix::UserLevel == 2);
        work.turn();
        import.read(TxtPath->text(), [&work] { work.turn(); });
        dao::Database db = OpenDb();
        // While the rows are written the file is held: the other windows' input waits for the end,
        // so none of them starts on the file meanwhile.
        const ImportResult result = import.write(db, [&work] { work.heldTurn(); });
        db.close();
        // end() comes before the message box so that the box, not the frozen window, receives
        // input. DoEvents then lets pending events, such as the repaint of the re-enabled buttons,
        // run before the modal box opens.
        end();
        DoEvents();
        MsgBox(WorkbookImport::resultText(result), mb::OkOnly, QString());
    } catch (const RuntimeError& e) {
        end();
        ShowDbError(e, DbErrorBox::A);
    }
}

void FrmLink::CmdExit_Click()
{
    // Unload is bracketed by DoEvents so pending events are handled before the window goes, and
    // its removal is processed before loadedForms is checked.
    DoEvents();
    Unload();
    DoEvents();
    // A working window opened meanwhile locked the menus; they come back with it.
    if (Form::loadedForms().isEmpty())
        Moduqarnix::MenuByLevel();
}

}  // namespace ms
