#pragma once

#include "forms/query/QueryForm.h"

#include <QDate>

#include <memory>
#include <optional>

class QGroupBox;
class QPushButton;

namespace ms {

class ComboBox;
class DataControl;
class DatePicker;
class DrillDown;
class FlexGrid;
class ResultGrid;
class TextBox;

// Members' purchase totals: 查询 lists the members whose total of a period lies within an
// amount range; a click on a member lists that member's purchase lines with a totals row; 打印
// 消费清单 prints them as the member's purchase history. Opened from the menu item ZlfdXf.
class FrmFdxf : public QueryForm
{
    Q_OBJECT

public:
    FrmFdxf();
    ~FrmFdxf() override;

    ComboBox* CboHybm;
    DataControl* Data1;
    TextBox* TxtHymc;
    QGroupBox* Frame1[2];
    DatePicker* TxtXfsj1;
    DatePicker* TxtXfsj2;
    TextBox* TxtXfje1;
    TextBox* TxtXfje2;
    FlexGrid* MSFGrid1;
    QGroupBox* Frame2;
    FlexGrid* MSFGrid2;
    QPushButton* CmdFind;
    QPushButton* CmdQcls;
    QPushButton* CmdHelp;
    QPushButton* CmdPint;
    QPushButton* CmdExit;

    void Qpcls();

    void CmdFind_Click();
    void CmdQcls_Click();
    void CmdHelp_Click();
    void CmdExit_Click();
    void CmdPint_Click();
    void MSFGrid1_Click();

    // The members' totals ("000"): code, name and xsqk, six bound values.
    static QString totalsStatement();
    const ResultGrid& totals() const { return *totals_; }
    const ResultGrid& details() const { return *details_; }

protected:
    void Form_Load() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Period
    {
        QDate from, to;
    };
    // The member and period of the last drill-down that listed lines: what a print prints.
    struct Drilled
    {
        QString code;
        Period period;
    };

    std::unique_ptr<ResultGrid> totals_;
    std::unique_ptr<ResultGrid> details_;
    DrillDown* drill_ = nullptr;
    // What the last search bound into "000", to store it again when a print has purged it.
    SavedQuery search_;
    Period clicked_;
    std::optional<Drilled> drilled_;
};

}  // namespace ms
