#pragma once

#include "forms/query/QueryForm.h"
#include "store/SavedQuery.h"

#include <memory>

class QFrame;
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

// The non-sales stock-out query: the movements of kind "3" in a period with their goods' names,
// narrowed by parts of the goods code and name, sorted by one of five keys either way, closed
// by a totals row of quantity and cost; the list goes to a workbook. Opened from the menu item
// ZlfdFx.
class FrmFdfx : public QueryForm
{
    Q_OBJECT

public:
    FrmFdfx();
    ~FrmFdfx() override;

    QGroupBox* Frame1;
    DatePicker* TxtQssj;
    DatePicker* TxtJzsj;
    ComboBox* CboSpbm;
    TextBox* TxtSpmc;
    QPushButton* CmdFind;
    QPushButton* CmdQcls;
    QPushButton* CmdPint;
    QPushButton* CmdExit;
    QPushButton* CmdHelp;
    QGroupBox* Fram2;
    QRadioButton* OptPlss;
    QRadioButton* OptPljs;
    QGroupBox* Fram3;
    QRadioButton* OptRksj;
    QRadioButton* OptSpbm;
    QRadioButton* OptSpmc;
    QRadioButton* OptRksl;
    QRadioButton* OptRkje;
    QFrame* Line1;
    FlexGrid* MSFGrid;
    DataControl* Data1;  // the goods behind the code list

    void Qpcls();
    void CboSpbm_KeyPress(int& keyAscii);
    void CmdFind_Click();
    void CmdQcls_Click();
    void CmdExit_Click();
    void CmdPint_Click();

    const ResultGrid& results() const { return *results_; }

protected:
    void Form_Load() override;

private:
    // The stock-out statement of the boxes as they stand, closed by the ordering given: what
    // the search and every sort option run.
    SavedQuery TcCkqk(const QString& ordering) const;
    // The message of a run that finds nothing, with the name box as typed.
    QString noneFound() const;
    FillOptions fill() const;

    std::unique_ptr<ResultGrid> results_;
    SortOptions* sort_ = nullptr;
};

}  // namespace ms
