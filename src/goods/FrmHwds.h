#pragma once

#include "forms/EntryForm.h"

#include <vector>

class QGroupBox;
class QPushButton;

namespace ms {

class ComboBox;
class DataControl;
class ListBox;
class TextBox;

// Goods price and points: sets the list price (dwdj) and the points per unit (hwds) of a goods
// item already on file, found by its code or picked from the list of every code.
class FrmHwds : public EntryForm
{
    Q_OBJECT

public:
    FrmHwds();

    QGroupBox* Frame1 = nullptr;
    TextBox* TxtHwbm = nullptr;      // code
    TextBox* TxtHWmc = nullptr;      // name, shown only
    ComboBox* CboHwlb = nullptr;     // category, shown only
    TextBox* TxtHwgg = nullptr;      // size or grade (规格), shown only
    TextBox* TxtHwcd = nullptr;      // place of origin, shown only
    TextBox* TxtJldw = nullptr;      // unit of measure, shown only
    TextBox* TxtHwsj = nullptr;      // list price
    TextBox* TxtHwds = nullptr;      // points per unit
    ListBox* LisHwbm = nullptr;  // every goods code (Data1)
    QPushButton* CmdSave = nullptr;
    QPushButton* CmdQcls = nullptr;
    QPushButton* CmdHelp = nullptr;
    QPushButton* CmdExit = nullptr;
    DataControl* Data1 = nullptr;

    short jybl() const { return Jybl; }

    void Qpcls();
    void SrnrJy();
    void LisHwbm_Click();
    void CmdSave_Click();
    void CmdQcls_Click();
    void CmdHelp_Click();
    void CmdExit_Click();

protected:
    void Form_Load() override;
    void Form_QueryUnload(bool& cancel, UnloadMode mode) override;

private:
    // Enter in the code box with a code long enough.
    void lookUp();
    // Shows the goods row; price and points through the mask (plain numbers without one).
    void showGoods(const dao::Recordset& rs, const QString& moneyMask);
    std::vector<EntryCheck> priceChecks(const QString& notNumber, const QString& notPositive, int style);
    std::vector<EntryCheck> pointsChecks();

    QString shownCategory_;  // what the read-only category box shows
};

}  // namespace ms
