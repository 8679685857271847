#pragma once

#include "forms/query/QueryForm.h"
#include "store/SavedQuery.h"

#include <memory>

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace ms {

class ComboBox;
class DataControl;
class DrillDown;
class DatePicker;
class FlexGrid;
class ResultGrid;
class TextBox;

// The sales totals: the goods whose sales of a period add up to a quantity and a sales amount
// inside two ranges, and for the goods item clicked its sales one by one with quantity, cost
// and revenue and a totals row, re-sorted by five keys either way; the sales go to a workbook.
// Opened from the menu item ZlfdXs.
class FrmFdxs : public QueryForm
{
    Q_OBJECT

public:
    FrmFdxs();
    ~FrmFdxs() override;

    QGroupBox* Frame1;
    DatePicker* TxtCksj1;
    DatePicker* TxtCksj2;
    QGroupBox* FramL;
    TextBox* TxtSpsl1;
    TextBox* TxtSpsl2;
    QGroupBox* FramE;
    TextBox* TxtSpje1;
    TextBox* TxtSpje2;
    ComboBox* CboSpbm;
    TextBox* TxtSpmc;
    ComboBox* CboJbbm;
    TextBox* TxtJbmc;
    QPushButton* CmdFind;
    QPushButton* CmdQcls;
    QPushButton* CmdHelp;
    QPushButton* CmdPint;
    QPushButton* CmdExit;
    QGroupBox* Fram2;
    QRadioButton* OptPlss;
    QRadioButton* OptPljs;
    QGroupBox* Fram3;
    QRadioButton* OptRksj;
    QRadioButton* OptJbmc;
    QRadioButton* OptRksl;
    QRadioButton* OptXscb;
    QRadioButton* OptRkje;
    QGroupBox* Frame2;
    FlexGrid* MSFGrid1;
    QGroupBox* Frame3;
    FlexGrid* MSFGrid2;
    DataControl* Data1;  // every goods record
    DataControl* Data2;  // every staff record, cancelled ones too

    void Qpcls();
    void CmdFind_Click();
    void CmdQcls_Click();
    void CmdHelp_Click();
    void CmdExit_Click();
    void CmdPint_Click();

    const ResultGrid& goods() const { return *goods_; }
    const ResultGrid& sales() const { return *sales_; }

protected:
    void Form_Load() override;

private:
    // The four range boxes in their order of checking, each with its frame.
    std::vector<EntryCheck> rangeChecks() const;
    // The detail's totals row and what its workbook names: the goods item and the period.
    FillOptions detailFill() const;

    std::unique_ptr<ResultGrid> goods_;
    std::unique_ptr<ResultGrid> sales_;
    DrillDown* drill_ = nullptr;
};

}  // namespace ms
