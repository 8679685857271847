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
class TextBox;

// The contact query: the logged contacts with members (kh04) with the member's name, filtered by
// parts of the code, name, content and result, a period of contact dates and the state; a grid
// row copied back into the filters. Opened from the menu item ZlfdLx.
class FrmFdlx : public QueryForm
{
    Q_OBJECT

public:
    FrmFdlx();
    ~FrmFdlx() override;

    TextBox* TxtHybm;
    TextBox* TxtHymc;
    TextBox* TxtLxnr;
    TextBox* TxtLxqk;
    QGroupBox* Frame1;
    DatePicker* TxtQssj;
    DatePicker* TxtJzsj;
    QGroupBox* Frame2;
    QRadioButton* OptYlx;
    QRadioButton* OptWlx;
    FlexGrid* MSFGrid;
    QPushButton* CmdSeek;
    QPushButton* CmdQcls;
    QPushButton* CmdHelp;
    QPushButton* CmdExit;

    void Qpcls();

    void CmdSeek_Click();
    void CmdQcls_Click();
    void CmdExit_Click();
    void MSFGrid_Click();
    void OptYlx_Click();
    void OptWlx_Click();

    const ResultGrid& results() const { return *results_; }

protected:
    void Form_Load() override;

private:
    std::unique_ptr<ResultGrid> results_;
};

}  // namespace ms
