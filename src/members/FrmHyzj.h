#pragma once

#include "core/Currency.h"
#include "forms/EntryForm.h"

class QLabel;
class QPushButton;

namespace ms {

class ComboBox;
class DatePicker;
class TextBox;

// Member funds: records a deposit or a refund for one member (one kh03 row per save, never
// edited or removed) and shows the member's balance by the member funds rule.
class FrmHyzj : public EntryForm
{
    Q_OBJECT

public:
    FrmHyzj();

    TextBox* TxtHybm = nullptr;      // member code
    TextBox* TxtHymc = nullptr;      // member name, filled by the look-up
    DatePicker* TxtCzsj = nullptr;   // date of the movement
    ComboBox* CboZjlx = nullptr;     // kind: 存款 / 退款
    TextBox* TxtBqfs = nullptr;      // amount
    TextBox* TxtZjye = nullptr;      // balance
    QPushButton* CmdSave = nullptr;
    QPushButton* mdQcls = nullptr;
    QPushButton* CmdExit = nullptr;
    QPushButton* Command1 = nullptr;  // help button without an action

    short jybl() const { return Jybl; }

    void Qpcls();
    void SrnrJy();
    void TcHymc();

    void TxtHybm_KeyPress(int& keyAscii);
    void CboZjlx_KeyPress(int& keyAscii);
    void TxtBqfs_KeyPress(int& keyAscii);
    void CmdSave_Click();
    void mdQcls_Click();
    void CmdExit_Click();

protected:
    void Form_Load() override;

private:
    // True when the code box names a member on file whose name is the one in the name box.
    bool codeMatchesName();
    // The amount as the member's funds change: a refund takes it away.
    Currency signedAmount(Currency amount) const;
};

}  // namespace ms
