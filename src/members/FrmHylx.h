#pragma once

#include "forms/EntryForm.h"
#include "widgets/MemoBox.h"

#include <QStringList>

#include <memory>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace ms {

class ComboBox;
class DataControl;
class DatePicker;
class FlexGrid;
class ResultGrid;
class TextBox;

// The member contact log: one contact per member and contact date in kh04, with the member's
// contact history below. Opened from the menu, or by the sale window, which sets FormMode to
// "Hylx", disables itself and hands over its member; the exit then re-enables the sale window
// instead of restoring the menus.
class FrmHylx : public EntryForm
{
    Q_OBJECT

public:
    FrmHylx();
    ~FrmHylx() override;

    // The window that opens the log with FormMode "Hylx" and is enabled again at its exit.
    static inline const QString SaleWindowName = QStringLiteral("FrmHwxs");

    ComboBox* CboHybm;
    TextBox* TxtHymc;
    DatePicker* TxtDlsj;
    DatePicker* TxtLxsj;
    MemoBox* TxtLxnr;
    MemoBox* TxtLxjg;
    FlexGrid* MSFGrid;
    QPushButton* CmdSave;
    QPushButton* CmdEdit;
    QPushButton* CmdDele;
    QPushButton* CmdQcls;
    QPushButton* CmdExit;
    QPushButton* CmdHelp;
    DataControl* Data1;

    // Reset; after a write of a contact, the member list is read only if members were added.
    void Qpcls(const std::optional<QStringList>& written = std::nullopt);
    void SrnrJy();
    void MsfAdd();

    void CboHybm_Click();
    void CboHybm_KeyPress(int& keyAscii);
    void TxtHymc_Change();
    void TxtLxnr_KeyPress(int& keyAscii);
    void TxtLxjg_KeyPress(int& keyAscii);
    void MSFGrid_Click();
    void CmdSave_Click();
    void CmdEdit_Click();
    void CmdDele_Click();
    void CmdQcls_Click();
    void CmdExit_Click();
    void CmdHelp_Click();

protected:
    void Form_Load() override;

private:
    enum class Write { Save, Edit, Delete };
    // Save, Edit and Delete: the question, the input check, then the write by the index.
    void writeContact(Write kind);
    // True when the trimmed code names a member whose name is the one in the name box.
    bool memberMatches();
    void buildLayout();

    std::unique_ptr<ResultGrid> history_;
};

}  // namespace ms
