#pragma once

#include "forms/query/QueryForm.h"
#include "queries/goods/GoodsSearchQuery.h"

#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace ms {

class ComboBox;
class DataControl;
class FlexGrid;
class ResultGrid;
class SortOptions;
class TextBox;

// The goods search: goods of hw00 by partial code, name, category, use and origin and by list
// price and points ranges, listed by code; the sort options list them again in another order;
// the list goes to a workbook. Opened from the menu item ZlfdSp.
class FrmFdsp : public QueryForm
{
    Q_OBJECT

public:
    FrmFdsp();
    ~FrmFdsp() override;

    QGroupBox* Frame1;
    ComboBox* CboSpbm;
    TextBox* TxtHWmc;
    ComboBox* CboHwlb;
    TextBox* TxtHwyt;
    TextBox* TxtHwcd;
    QGroupBox* Frame2;
    TextBox* TxtHwsj;
    TextBox* TxtSpsj;
    QGroupBox* Frame3;
    TextBox* TxtHwds;
    TextBox* TxtSpds;
    QPushButton* CmdFind;
    QPushButton* CmdQcls;
    QPushButton* CmdHelp;
    QPushButton* CmdPint;
    QPushButton* CmdExit;
    FlexGrid* MSFGrid;
    QGroupBox* Fram1;
    QRadioButton* OptPlss;
    QRadioButton* OptPljs;
    QGroupBox* Fram2;
    QRadioButton* OptSpbm;
    QRadioButton* OptSpmc;
    QRadioButton* OptSpcd;
    QRadioButton* OptSpsj;
    QRadioButton* OptSpds;
    DataControl* Data1;

    void Qpcls();

    void CmdFind_Click();
    void CmdQcls_Click();
    void CmdHelp_Click();
    void CmdPint_Click();
    void CmdExit_Click();

    // The nine criteria as the boxes hold them now.
    GoodsCriteria criteria() const;
    const ResultGrid& results() const { return *results_; }
    SortOptions& sortOptions() const { return *sort_; }

protected:
    void Form_Load() override;

private:
    std::unique_ptr<ResultGrid> results_;
    SortOptions* sort_ = nullptr;
};

}  // namespace ms
