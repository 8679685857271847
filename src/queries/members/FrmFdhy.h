#pragma once

#include "forms/query/QueryForm.h"

#include <memory>

class QLabel;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace ms {

class ComboBox;
class DatePicker;
class FlexGrid;
class MailLink;
class MemoBox;
class ResultGrid;
class TextBox;

// The member search: members of kh00 by nine text criteria, the sex, a birthday range, a
// join-date range and the status, listed in a grid; a grid row or a code shows that member's
// card in the criteria boxes; the grid goes to a workbook. Opened from the menu item ZlfdHy.
class FrmFdhy : public QueryForm
{
    Q_OBJECT

public:
    FrmFdhy();
    ~FrmFdhy() override;

    ComboBox* CboHybm;
    TextBox* TxtKhmc;
    TextBox* TxtHyjc;
    ComboBox* CboKhxb;
    TextBox* TxtSfhm;
    TextBox* TxtMail;
    TextBox* TxtYzbm;
    TextBox* TxtTele;
    TextBox* TxtWork;
    TextBox* TxtKhdz;
    MemoBox* TxtBcsm;
    QGroupBox* Frame1;
    DatePicker* TxtHysr1;
    DatePicker* TxtHysr2;
    QGroupBox* Frame2;
    DatePicker* TxtRhsj1;
    DatePicker* TxtRhsj2;
    QRadioButton* OptHyzc;
    QRadioButton* OptHyzx;
    QLabel* LabHyds;
    FlexGrid* MSFGrid;
    QPushButton* CmdFind;
    QPushButton* CmdQcls;
    QPushButton* CmdHelp;
    QPushButton* CmdExit;
    QPushButton* CmdPint;

    void Qpcls();
    void SrnrJy();

    void CmdFind_Click();
    void CmdQcls_Click();
    void CmdHelp_Click();
    void CmdExit_Click();
    void CmdPint_Click();
    void MSFGrid_Click();
    void CboHybm_KeyPress(int& keyAscii);
    void TxtHyjc_LostFocus();

    // The search statement and its values as the boxes stand.
    static QString searchStatement(bool cancelled);
    dao::Params searchValues() const;
    const ResultGrid& results() const { return *results_; }

protected:
    void Form_Load() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The card: the member's stored record in the boxes; the code box too on the grid route.
    void showCard(const dao::Recordset& member, bool withCode, bool upperShortName);

    std::unique_ptr<ResultGrid> results_;
    MailLink* mailLink_ = nullptr;
};

}  // namespace ms
