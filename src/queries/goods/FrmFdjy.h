#pragma once

#include "forms/query/QueryForm.h"

#include <memory>

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace ms {

class FlexGrid;
class ResultGrid;
class SortOptions;

// The stock balance list: every goods item's quantity on hand, listed as the window opens and
// again in the order of each sort option clicked. Opened from the menu item ZlfdJy.
class FrmFdjy : public QueryForm
{
    Q_OBJECT

public:
    FrmFdjy();
    ~FrmFdjy() override;

    QGroupBox* Fram2;
    QRadioButton* OptPlss;
    QRadioButton* OptPljs;
    QGroupBox* Fram3;
    QRadioButton* OptSpbm;
    QRadioButton* OptSpmc;
    QRadioButton* OptRksl;
    QPushButton* CmdExit;
    FlexGrid* MSFGrid;

    void CmdExit_Click();

    const ResultGrid& results() const { return *results_; }
    SortOptions& sortOptions() const { return *sort_; }

protected:
    void Form_Load() override;

private:
    std::unique_ptr<ResultGrid> results_;
    SortOptions* sort_ = nullptr;
};

}  // namespace ms
