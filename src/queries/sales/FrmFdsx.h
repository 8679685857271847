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
class DatePicker;
class FlexGrid;
class ResultGrid;
class SortOptions;
class TextBox;

// The sales list: every sale of a period with goods, staff, quantity, cost and revenue and a
// totals row, narrowed by parts of the goods and staff codes and names, sorted by one of eight
// keys either way; the list goes to a workbook. Opened from the menu item ZlfdSx.
class FrmFdsx : public QueryForm
{
    Q_OBJECT

public:
    FrmFdsx();
    ~FrmFdsx() override;

    QGroupBox* Frame1;
    DatePicker* TxtCksj1;
    DatePicker* TxtCksj2;
    ComboBox* CboSpbm;
    TextBox* TxtSpmc;
    ComboBox* CboJbbm;
    TextBox* TxtJbmc;
    QPushButton* CmdFind;
    QPushButton* CmdQcls;
    QPushButton* CmdPint;
    QPushButton* CmdHelp;
    QPushButton* CmdExit;
    QGroupBox* Fram2;
    QRadioButton* OptPlss;
    QRadioButton* OptPljs;
    QGroupBox* Fram3;
    QRadioButton* OptRksj;
    QRadioButton* OptSpbm;
    QRadioButton* OptSpmc;
    QRadioButton* OptJbbm;
    QRadioButton* OptJbmc;
    QRadioButton* OptRksl;
    QRadioButton* OptRkje;
    QRadioButton* OptXsje;
    QGroupBox* Frame3;
    FlexGrid* MSFGrid;
    DataControl* Data1;  // every goods record
    DataControl* Data2;  // every staff record, cancelled ones too

    void Qpcls();
    void CmdFind_Click();
    void CmdQcls_Click();
    void CmdHelp_Click();
    void CmdExit_Click();
    void CmdPint_Click();

    const ResultGrid& results() const { return *results_; }
    SortOptions& sortOptions() { return *sort_; }

protected:
    void Form_Load() override;

private:
    // The statement over the boxes as they stand, in the order given.
    SavedQuery sales(const QString& orderBy) const;
    FillOptions fill() const;

    std::unique_ptr<ResultGrid> results_;
    SortOptions* sort_ = nullptr;
};

}  // namespace ms
