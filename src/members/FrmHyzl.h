#pragma once

#include "members/PersonEntryForm.h"

namespace ms {

// Members: enter a new member (with a points row of 0 points), find one by code or by name,
// change a member's data, cancel or restore a member.
class FrmHyzl : public PersonEntryForm
{
    Q_OBJECT

public:
    FrmHyzl();

    TextBox* TxtYzbm = nullptr;  // postcode
    TextBox* TxtWork = nullptr;  // work unit

protected:
    std::vector<EntryCheck> ownChecks() override;
    std::vector<QWidget*> blankWhenEmpty() override;
    QDate resetBirthday() const override;
    std::function<void(dao::Database&)> alongsideNew(const QString& code) override;
};

}  // namespace ms
