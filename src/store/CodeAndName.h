#pragma once

#include "store/SavedQuery.h"

#include <QString>

namespace ms {

// The registers whose rows the windows find by a code and the name a look-up showed for it.
enum class Register { Members, Staff, Goods };

// Whether a code and a name belong together: the register's rows of the code whose name is the
// given one, blanks around either aside (the look-ups show names trimmed, and a name edited by
// hand may keep blanks around it), stored as `queryName`. The code is compared as given.
SavedQuery CodeAndName(Register r, const QString& code, const QString& name,
                       const QString& queryName = QStringLiteral("000"));

}  // namespace ms
