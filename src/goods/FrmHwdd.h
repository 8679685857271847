#pragma once

#include "goods/OrderLinesForm.h"

namespace ms {

// Purchase-order lines (kind "A"): the lines of the orders the shop places with its suppliers,
// the supplier typed or picked from those named before; the recent grid shows a month.
class FrmHwdd : public OrderLinesForm
{
    Q_OBJECT

public:
    FrmHwdd();

    ComboBox* CboHwly = nullptr;  // supplier (source)

protected:
    ComboBox* partyBox() const override { return CboHwly; }
    QString party() const override;
    EntryCheck partyCheck() override;
    void partyFromGrid(const QString& text) override;
    void deleteRefusedForMovements() override;
};

}  // namespace ms
