#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace ms::test {

// The current test run again, alone, in a process of its own (this test program) with the
// variables given set in its environment: whether it ended by itself or was killed, how, and what
// it wrote.
struct AloneRun
{
    bool finished = false;  // within the time a test may take
    bool crashed = false;   // ended by a signal
    int exitCode = -1;
    QByteArray output;

    bool passed() const { return finished && !crashed && exitCode == 0 && output.contains("[  PASSED  ] 1 test."); }
};
AloneRun RunThisTestAlone(const QList<std::pair<QString, QString>>& variables);

// The program settles its allocator (HoldFreedMemory) before any thread starts, so that every
// thread shares the one heap whose freed memory goes back to the system. A test of that runs
// under the same: here while no thread has yet taken a heap of its own (as in a process that
// runs this test alone, as CTest runs each), else in a process of its own (this test program run
// again for this test alone), whose failures fail this test. True where the test is to go on here.
bool RunsAsTheProgramStarts();

}  // namespace ms::test
