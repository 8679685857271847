#pragma once

// Switches that the library keeps for the tests and the benches alone. Each is defined beside
// what it acts on and declared only here, out of reach of the program's own code.

#include <QString>

#include <functional>

namespace ms {

// Whether the restore's check reads every row of its copy (on unless turned off), so that a bench
// times the same restore with and without that pass (maintenance/DataFileCopy.cpp).
void SetRestoreRowPass(bool on);
// The most the engine may hold while the restore checks a copy, in bytes (0: the program's own), so
// that a test proves the bound on a small file (maintenance/DataFileCopy.cpp).
void SetRestoreCheckMemory(long long bytes);

// Told of every piece read out of a workbook part, by the part's name and the piece's bytes; an
// empty function removes it (workbook/ZipArchive.cpp).
void SetZipReadObserver(std::function<void(const QString& part, qsizetype bytes)> observer);

}  // namespace ms
