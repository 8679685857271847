#pragma once

#include "forms/query/QueryForm.h"
#include "store/SavedQuery.h"

#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace ms {

class ComboBox;
class DataControl;
class DatePicker;
class FlexGrid;
class MovementCriteria;
class ResultGrid;
class SortOptions;
class TextBox;

// The movement list: the stock-in (购进) or outgoing (销售) movements of a period, narrowed by
// parts of the goods code and name and the staff code and name, ordered by one of seven keys
// either way, closed by a totals row; the list goes to a workbook. Opened from the menu item
// ZlfdRc.
class FrmFdrc : public QueryForm
{
    Q_OBJECT

public:
    FrmFdrc();
    ~FrmFdrc() override;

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
    QGroupBox* Fram1;
    QRadioButton* OptSprk;
    QRadioButton* OptSpck;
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
    QGroupBox* Frame3;
    FlexGrid* MSFGrid;
    DataControl* Data1;  // the goods behind the code list
    DataControl* Data2;  // the staff behind the staff code list

    void Qpcls();
    void CmdFind_Click();
    void CmdQcls_Click();
    void CmdHelp_Click();
    void CmdExit_Click();
    void CmdPint_Click();
    void OptSprk_Click();
    void OptSpck_Click();

    const ResultGrid& results() const { return *results_; }
    SortOptions* sortOptions() const { return sort_; }

protected:
    void Form_Load() override;

private:
    QString kind() const;
    // The movement statement of the boxes as they stand, closed by the ordering given.
    SavedQuery movements(const QString& orderBy) const;
    FillOptions fill() const;
    void kindChosen(const QString& printCaption, const QString& frameCaption);

    std::unique_ptr<ResultGrid> results_;
    SortOptions* sort_ = nullptr;
    std::unique_ptr<MovementCriteria> criteria_;
};

}  // namespace ms
