#pragma once

#include "forms/query/QueryForm.h"

#include <memory>

class QGroupBox;
class QPushButton;

namespace ms {

class ComboBox;
class DataControl;
class DatePicker;
class FlexGrid;
class ResultGrid;
class TextBox;

// One member's funds: Enter in the code box looks the member up (name and balance over every
// movement), 查询 lists the movements of a period, 打印资金明细 prints them as the member's fund
// statement. Opened from the menu item ZlfdZh.
class FrmFdzj : public QueryForm
{
    Q_OBJECT

public:
    FrmFdzj();
    ~FrmFdzj() override;

    ComboBox* CboHybm;
    TextBox* TxtHymc;
    QGroupBox* Frame1;
    TextBox* TxtZjjy;
    QGroupBox* Frame2;
    DatePicker* TxtBdsj1;
    DatePicker* TxtBdsj2;
    FlexGrid* MSFGrid;
    DataControl* Data1;
    QPushButton* CmdSeek;
    QPushButton* CmdQcls;
    QPushButton* CmdPrin;
    QPushButton* CmdExit;
    QPushButton* CmdHelp;

    void Qpcls();

    void CboHybm_Click();
    void CboHybm_KeyPress(int& keyAscii);
    void CmdSeek_Click();
    void CmdPrin_Click();
    void CmdQcls_Click();
    void CmdHelp_Click();
    void CmdExit_Click();

    const ResultGrid& results() const { return *results_; }

protected:
    void Form_Load() override;

private:
    // Name and balance belong to the code of the last look-up only.
    void forgetLookUp();

    std::unique_ptr<ResultGrid> results_;
};

}  // namespace ms
