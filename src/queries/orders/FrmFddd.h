#pragma once

#include "forms/query/QueryForm.h"
#include "store/SavedQuery.h"

#include <memory>

class QCheckBox;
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

// The order-line query: the purchase-order or pre-sale lines of hw04 ordered in a period,
// narrowed by parts of the goods code and name, the staff code and name and the counter-party,
// sorted by one of eight keys either way, with their state in words; the list goes to a
// workbook. Opened from the menu item ZlfdYd.
class FrmFddd : public QueryForm
{
    Q_OBJECT

public:
    FrmFddd();
    ~FrmFddd() override;

    QGroupBox* Frame1;
    DatePicker* TxtQssj;
    DatePicker* TxtJzsj;
    ComboBox* CboSpbm;
    TextBox* TxtSpmc;
    ComboBox* CboJbbm;
    TextBox* TxtJbmc;
    TextBox* TxtKhmc;
    QPushButton* CmdFind;
    QPushButton* CmdQcls;
    QPushButton* CmdPint;
    QPushButton* CmdExit;
    QPushButton* CmdHelp;
    QCheckBox* ChkSpgj;
    QGroupBox* Fram2;
    QRadioButton* OptPlss;
    QRadioButton* OptPljs;
    QGroupBox* Fram3;
    QRadioButton* OptDgsj;
    QRadioButton* OptSpbm;
    QRadioButton* OptSpmc;
    QRadioButton* OptJbbm;
    QRadioButton* OptJbmc;
    QRadioButton* OptDdzt;
    QRadioButton* OptDdsl;
    QRadioButton* OptJhsl;
    FlexGrid* MSFGrid;
    DataControl* Data1;  // every goods record, by code
    DataControl* Data2;  // every staff record

    void Qpcls();
    void CmdFind_Click();
    void ChkSpgj_Click();
    void CmdQcls_Click();
    void CmdHelp_Click();
    void CmdExit_Click();
    void CmdPint_Click();

    const ResultGrid& results() const { return *results_; }

protected:
    void Form_Load() override;

private:
    // The five boxes trimmed and written back, then the statement of the kind checked and the
    // boxes as they stand, in the order given. The search and every sort option run this.
    SavedQuery lines(const QString& orderBy);
    FillOptions fill() const;

    std::unique_ptr<ResultGrid> results_;
    SortOptions* sort_ = nullptr;
};

}  // namespace ms
