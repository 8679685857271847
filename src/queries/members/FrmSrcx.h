#pragma once

#include "forms/query/QueryForm.h"

#include <memory>

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace ms {

class DatePicker;
class FlexGrid;
class ResultGrid;

// The birthday list: the active members, or the active staff, whose birthday falls in a window of
// days by month and day, listed by name through the scratch table srqk, which lives while the
// window is open. Opened from the menu item ZlfdSr.
class FrmSrcx : public QueryForm
{
    Q_OBJECT

public:
    FrmSrcx();
    ~FrmSrcx() override;

    QGroupBox* Frame1;
    DatePicker* TxtQssj;
    DatePicker* TxtJzsj;
    QRadioButton* OptHyqk;
    QRadioButton* OptYwry;
    FlexGrid* MSFGrid;
    QPushButton* CmdSeek;
    QPushButton* CmdQcls;
    QPushButton* CmdaHelp;
    QPushButton* CmdExit;

    void Qpcls();

    void CmdSeek_Click();
    void CmdQcls_Click();
    void CmdaHelp_Click();
    void CmdExit_Click();
    void OptHyqk_Click();
    void OptYwry_Click();

    // The people found: names and birthdays of active members or staff whose birthday falls
    // between the two days by month and day, with its bound values. A window of a year or more
    // takes every birthday.
    struct PeopleQuery
    {
        QString statement;
        dao::Params values;
    };
    static PeopleQuery peopleQuery(bool staff, const QDate& from, const QDate& to);

    const ResultGrid& results() const { return *results_; }

protected:
    void Form_Load() override;
    void Form_QueryUnload(bool& cancel, UnloadMode mode) override;

private:
    std::unique_ptr<ResultGrid> results_;
};

}  // namespace ms
