#pragma once

#include "core/Values.h"
#include "store/dao/TableDef.h"

#include <QList>
#include <QString>
#include <QStringView>

// Whom the login lets in (usepa). It looks the user up by the name picked from the list of names as
// stored, blanks (U+0020) around it aside, as the column compares names (in any letter case); it
// tries a password box of ShortestPassword characters or more as typed (a character past U+FFFF
// counts two, as the box counts) and matches its text, blanks around it aside, against the stored
// password: a digest by the digest of that text, a value in another form (a row an older file holds)
// with that text unchanged. The box takes no blank from the keys. So a stored name with a blank at
// either end is never found, and a password stored in clear with a blank at either end or shorter
// than that is never matched; a digest (30 letters and digits) always can be. The login, the users
// window (the administrator it keeps) and the restore (the users a backup brings back) hold to this
// one rule.
namespace ms::UserLogin {

inline constexpr int Administrator = 1;
inline constexpr int ShortestPassword = 4;

// The name the login looks up, of the name picked; the password it matches, of the box's text; and
// whether the box holds enough to be tried.
inline QString LookedUpName(QStringView picked) { return Trim(picked); }
inline QString TypedPassword(QStringView box) { return Trim(box); }
inline bool LongEnough(QStringView box) { return box.size() >= ShortestPassword; }
// The look-up of the user of a name.
inline const QString LookUpStatement = QStringLiteral("select * from usepa where passuser = ?");

// Whether the login can let in the user of a stored name and password: the name picked finds it,
// and a password typed matches it.
inline bool TakesName(QStringView stored) { return !stored.isEmpty() && LookedUpName(stored) == stored; }
inline bool TakesPassword(QStringView stored) { return LongEnough(stored) && TypedPassword(stored) == stored; }
inline bool LetsIn(QStringView name, QStringView password) { return TakesName(name) && TakesPassword(password); }

// The same in the file's SQL, as rules of the table usepa over its rows (TableDef::written): a
// password long enough (blanks at its ends are its field's own rule, as a name's are), and users,
// where there are any, with an administrator the login lets in (no users at all is the first run's).
// The term over the table is a subquery that is not correlated: the engine runs it once for a pass.
QList<dao::TableRule> Rules();

}  // namespace ms::UserLogin
