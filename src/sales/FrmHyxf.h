#pragma once

#include "forms/WorkingForm.h"

#include <QDate>

#include <memory>

class QGroupBox;
class QRadioButton;

namespace ms {

class FlexGrid;
class ResultGrid;
class SortOptions;

// 会员近三个月内消费情况浏览: the sale rows of one member from the first day of the month three
// months back, opened only by the sale window, which stays disabled until this window's close
// box. The list comes in the saved query "000" that the sale window stores; every activation lists
// what "000" holds, and the sort options store it anew in their order.
class FrmHyxf : public WorkingForm
{
    Q_OBJECT

public:
    FrmHyxf();
    ~FrmHyxf() override;

    FlexGrid* MSFGrid = nullptr;
    QGroupBox* Frame1 = nullptr;
    QRadioButton* OptXfsj = nullptr;
    QRadioButton* OptSpmc = nullptr;
    QRadioButton* OptXfje = nullptr;
    QGroupBox* Frame2 = nullptr;
    QRadioButton* OptPlss = nullptr;
    QRadioButton* OptPljs = nullptr;

    // The member, set by the sale window between loading and showing.
    QString hybm;

    // The member's sale rows from a start date on, with the member code and the date as values;
    // the order is appended.
    static const QString ListStatement;
    // The first day of the month three calendar months before the day.
    static QDate StartDate(const QDate& today);

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool& cancel, UnloadMode mode) override;

private:
    std::unique_ptr<ResultGrid> results_;
    SortOptions* sort_ = nullptr;
};

}  // namespace ms
