#pragma once

#include "goods/OrderLinesForm.h"

namespace ms {

// Pre-sale order lines (kind "B"): goods a member reserves, later sold at the counter against
// the order number. The line keeps the member's name; the code is looked up again from it when a
// line is taken back from the grid. The recent grid shows a year.
class FrmHwyd : public OrderLinesForm
{
    Q_OBJECT

public:
    FrmHwyd();

    ComboBox* CboHybm = nullptr;  // member code, not stored in the line
    TextBox* TxtHyxm = nullptr;   // member name, stored in the line

    // The member name for the member code (any status); Jybl 0 when found.
    void TcHymc();
    // The code of the first member found with exactly that name, or "".
    QString SeekHybm(const QString& name);

protected:
    ComboBox* partyBox() const override { return CboHybm; }
    QWidget* partyNameBox() const override;
    QString party() const override;
    EntryCheck partyCheck() override;
    void partyFromGrid(const QString& text) override;
    bool partyMatches(dao::Database& db) override;
    void deleteRefusedForMovements() override;
};

}  // namespace ms
