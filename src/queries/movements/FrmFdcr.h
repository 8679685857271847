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
class DrillDown;
class FlexGrid;
class MovementCriteria;
class ResultGrid;
class TextBox;

// The per-goods in/out totals: the goods whose summed stock-in (购进) or outgoing (销售)
// quantity and amount in a period lie within two ranges, narrowed by parts of the goods and
// staff codes and names; a click on a goods item lists its movements below with a totals row,
// re-sorted by the detail options and exported to a workbook. Opened from the menu item ZlfdRk.
class FrmFdcr : public QueryForm
{
    Q_OBJECT

public:
    FrmFdcr();
    ~FrmFdcr() override;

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
    QGroupBox* Fram1;
    QRadioButton* OptSprk;
    QRadioButton* OptSpck;
    QGroupBox* Fram2;
    QRadioButton* OptPlss;
    QRadioButton* OptPljs;
    QGroupBox* Fram3;
    QRadioButton* OptRksj;
    QRadioButton* OptJbmc;
    QRadioButton* OptRksl;
    QRadioButton* OptRkje;
    QPushButton* CmdPint;
    QPushButton* CmdExit;
    QGroupBox* Frame2;
    FlexGrid* MSFGrid1;
    QGroupBox* Frame3;
    FlexGrid* MSFGrid2;
    DataControl* Data1;  // the goods behind the code list
    DataControl* Data2;  // the staff behind the staff code list

    void Qpcls();
    void CmdFind_Click();
    void CmdQcls_Click();
    void CmdHelp_Click();
    void CmdExit_Click();
    void CmdPint_Click();
    void MSFGrid1_Click();
    void OptSprk_Click();
    void OptSpck_Click();

    const ResultGrid& goods() const { return *goods_; }
    const ResultGrid& movements() const { return *movements_; }
    DrillDown* drillDown() const { return drill_; }

protected:
    void Form_Load() override;

private:
    QString kind() const;
    // The range box's Enter: a number is rewritten and the next box takes the focus; anything
    // else is refused with the frame's caption as it stands.
    void rangeEnter(TextBox* box, QGroupBox* frame, QWidget* next);
    bool rangesAreNumbers();
    SavedQuery detail(const QString& kindAndOrder) const;
    FillOptions fill() const;
    void kindChosen(const QString& quantity, const QString& amount, const QString& print, const QString& detail);

    std::unique_ptr<ResultGrid> goods_;
    std::unique_ptr<ResultGrid> movements_;
    DrillDown* drill_ = nullptr;
    std::unique_ptr<MovementCriteria> criteria_;
};

}  // namespace ms
