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

// One goods item's movement ledger for a period: Enter in the code box looks the goods item up,
// 查询 lists its movements of every kind by date with a totals row, 打印 writes them to a
// workbook. Opened from the menu item ZlfdKc.
class FrmFdkc : public QueryForm
{
    Q_OBJECT

public:
    FrmFdkc();
    ~FrmFdkc() override;

    ComboBox* CboSpbm;
    TextBox* TxtSpmc;
    TextBox* TxtSpgg;
    TextBox* TxtSpcd;
    QGroupBox* Frame1;
    DatePicker* TxtQssj;
    DatePicker* TxtJzsj;
    QPushButton* CmdFind;
    QPushButton* CmdPint;
    QPushButton* CmdHelp;
    QPushButton* CmdExit;
    FlexGrid* MSFGrid;
    DataControl* Data1;

    void Qpcls();

    void CboSpbm_Click();
    void CboSpbm_KeyPress(int& keyAscii);
    void CmdFind_Click();
    void CmdPint_Click();
    void CmdHelp_Click();
    void CmdExit_Click();

    const ResultGrid& results() const { return *results_; }

protected:
    void Form_Load() override;

private:
    // The period the window starts from, and a click on the code box sets again.
    void previousYear();

    std::unique_ptr<ResultGrid> results_;
    // The goods code as stored, of the last look-up that found it: what 查询 lists.
    QString lookedUp_;
};

}  // namespace ms
