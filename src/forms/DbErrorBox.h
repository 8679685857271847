#pragma once

#include "core/RuntimeError.h"
#include "store/DbAccess.h"

#include <QString>

namespace ms {

// The common error box, with an empty title, its text as DbErrorText makes it: information icon
// (64), but no icon (0) in variant C.
void ShowDbError(int number, const QString& description, DbErrorBox variant = DbErrorBox::A);
void ShowDbError(const RuntimeError& error, DbErrorBox variant = DbErrorBox::A);

}  // namespace ms
