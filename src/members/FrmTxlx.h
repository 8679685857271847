#pragma once

#include "forms/Form.h"

class QPushButton;

namespace ms {

class FlexGrid;

// The list of the member contacts due (the reminder table 事务提醒 as the last rebuild left
// it), read-only, opened from the menu item "会员联系提醒".
class FrmTxlx : public Form
{
    Q_OBJECT

public:
    FrmTxlx();

    FlexGrid* MSFGrid;
    QPushButton* Command1;

    void Command1_Click();

    // The menu item: rebuilds the reminder table and opens the list when it holds rows.
    static void ZlTxHy_Click();

protected:
    void Form_Load() override;
};

}  // namespace ms
