#pragma once

#include <QString>

namespace ms::test {

// How reading a workbook ended in a child process of its own, and what it cost.
struct SandboxedRead
{
    enum class End { Rows, Error, OutOfMemory, Signal };

    End end = End::Signal;
    int rows = 0;          // rows handed to the handler
    int errorNumber = 0;   // for End::Error
    QString description;
    int signal = 0;        // for End::Signal; SIGALRM when the time ran out
    long peakMb = 0;       // the child's peak resident memory over what it held when it began

    // "rows 3", "error 3274 工作表文件已损坏，无法读取", "signal 11", "out of memory"; with the peak.
    QString text() const;
};

// Reads the active sheet of a workbook (columns 1..columns) in a forked child, so a crash, a hang
// or a runaway allocation ends that child and not the test: its address space is capped at
// capMb over what it held when it began, and an alarm ends it after `seconds` (a hang detector,
// far beyond what reading takes). With takeRows, the handler stops the reading after that many
// rows, as the import does at its first empty code.
SandboxedRead ReadInSandbox(const QString& path, int columns = 13, long capMb = 1024, unsigned seconds = 20,
                            int takeRows = 0);

}  // namespace ms::test
