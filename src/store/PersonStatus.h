#pragma once

#include "core/Values.h"

#include <QString>
#include <QStringView>

namespace ms {

// A member's or staff member's status (kh00.khzt, xs00.khzt: both tables name it so) as every
// window reads it: "1" is active and any other text cancelled, blanks around it aside, since a
// file edited by hand may hold " 1". The term for a statement over either table, and the test of
// a status read from a row; the term of every other status.
inline const QString ActiveStatusTerm = QStringLiteral("trim(khzt)='1'");
inline const QString CancelledStatusTerm = QStringLiteral("trim(khzt)<>'1'");
inline bool IsActiveStatus(QStringView status) { return Trim(status) == u"1"; }

}  // namespace ms
