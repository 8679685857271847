#pragma once

#include "forms/EntryForm.h"

#include <QStringList>

#include <optional>

class QGroupBox;
class QPushButton;

namespace ms {

class ComboBox;
class DataControl;
class ListBox;
class TextBox;

// Member points: shows and overwrites a member's accumulated points (kh02.dslj) and lists the
// members whose points reach a threshold.
class FrmKhds : public EntryForm
{
    Q_OBJECT

public:
    FrmKhds();

    QGroupBox* Frame1 = nullptr;
    ComboBox* CboHyds = nullptr;     // points threshold
    QPushButton* CmdSeek = nullptr;
    ListBox* LisHybm = nullptr;  // the members found (Data2)
    ComboBox* CboHybm = nullptr;     // member code (Data1)
    TextBox* TxtHymc = nullptr;
    TextBox* TxtHyds = nullptr;      // the points
    QPushButton* CmdEdit = nullptr;
    QPushButton* CmdQcls = nullptr;
    QPushButton* CmdExit = nullptr;
    QPushButton* CmdHelp = nullptr;
    DataControl* Data1 = nullptr;
    DataControl* Data2 = nullptr;

    // Reset; after a points edit, the member codes are read only if members were added.
    void Qpcls(const std::optional<QStringList>& written = std::nullopt);

    void CboHybm_KeyPress(int& keyAscii);
    void LisHybm_Click();
    void CmdSeek_Click();
    void CmdEdit_Click();
    void CmdQcls_Click();
    void CmdExit_Click();
    void CmdHelp_Click();

protected:
    void Form_Load() override;

private:
    // Shows the member with that code and its points, the points selected for typing.
    void lookUp(const QString& code);
};

}  // namespace ms
