#pragma once

#include <QString>

namespace ms {

// The database key is a setting, never built into the program: MEMBERSTORE_DB_KEY when it is
// set, otherwise the key file in the user's configuration folder
// (<config>/memberstore/dbkey, mode 0600). It is never logged, shown or put into an error text
// or a saved query.

// The key for opening the file; raises wrong password (3031) when there is none.
QString DatabaseKey();

// The key for creating the file: as DatabaseKey(), except that a missing key file is made with
// 20 random letters and digits from the system's cryptographic source.
QString EnsureDatabaseKey();

// Where the key file is (or would be).
QString DatabaseKeyFilePath();

}  // namespace ms
