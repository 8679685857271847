#pragma once

#include "shell/Form.h"

class QLineEdit;

namespace ms::test {

// Plays the sale window FrmHwxs where the contact log is concerned: its contact button disables
// it, sets FormMode "Hylx", shows the contact log and hands over the member in its boxes.
class SaleWindowStandIn : public Form
{
public:
    SaleWindowStandIn();

    QLineEdit* memberCode;
    QLineEdit* memberName;

    void CmdLxdl_Click();

protected:
    void Form_Load() override;
};

}  // namespace ms::test
