#pragma once

#include <QString>

namespace ms {

// The database key is a setting, never built into the program: MEMBERSTORE_DB_KEY when it is
// set at start-up, otherwise the key file in the user's configuration folder
// (<config>/memberstore/dbkey, mode 0600). It is never logged, shown or put into an error text
// or a saved query.

// Takes MEMBERSTORE_DB_KEY out of the process's environment and keeps it in memory for the
// run, so that no program started later (the mail program, a file viewer) inherits it. Called
// once at start-up, before any window; the key functions below never read the environment.
// When the variable is not set (or empty) the key kept so far stays.
void TakeDatabaseKeyFromEnvironment();

// Test seam: forgets the key taken from the environment, as at the start of a run.
void ForgetDatabaseKeyFromEnvironment();

// The key for opening the file; raises wrong password (3031) when there is none.
QString DatabaseKey();

// The key for creating the file: as DatabaseKey(), except that a missing key file is made with
// 20 random letters and digits from the system's cryptographic source.
QString EnsureDatabaseKey();

// Where the key file is (or would be).
QString DatabaseKeyFilePath();

// The key file that goes with a copy of the data file (a backup): the copy's name with ".key"
// added, which a dialog listing the copies ("*.mdb") leaves out.
QString KeyFileBeside(const QString& copy);

// The key a key file holds (its first line, blanks trimmed); empty when it holds none or is no
// regular file. Reads a few kilobytes at most.
QString ReadDatabaseKeyFile(const QString& path);

// Whether this run's key came from MEMBERSTORE_DB_KEY rather than the key file.
bool DatabaseKeyFromEnvironment();

}  // namespace ms
