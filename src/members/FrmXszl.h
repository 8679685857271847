#pragma once

#include "members/PersonEntryForm.h"

namespace ms {

// Sales staff: enter a new staff member, find one by code or by name, change a staff member's
// data, cancel or restore a staff member.
class FrmXszl : public PersonEntryForm
{
    Q_OBJECT

public:
    FrmXszl();

protected:
    std::vector<EntryCheck> ownChecks() override;
    QDate resetBirthday() const override;
    void severalShown() override;
    void oneShown(const QString& status) override;
};

}  // namespace ms
