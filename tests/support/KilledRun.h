#pragma once

#include <QByteArray>

namespace ms::test {

// A test run again in a process of its own that is killed (SIGKILL, as a crash or the task manager
// ends a program, with nothing of it run any more) just before the engine's n-th change to a file
// on the disk: a write, a truncation, a sync or a file removed (a journal's removal commits a
// transaction). Run the test with n = 1, 2, ... until it ends by itself, and look at what each kill
// left: a kill at every moment of what the test does to files.
//
//   if (KilledRun::inThisProcess()) { ...the file...; KilledRun::countFromHere(); ...the steps...; return; }
//   for (int n = 1;; ++n) { const KilledRun run(n); if (!run.killed) break; ...the file... }
struct KilledRun
{
    explicit KilledRun(int n);

    bool killed = false;  // false: the run ended by itself before its n-th change
    bool passed = false;  // it ended by itself, its test passed
    QByteArray output;

    // True in such a run.
    static bool inThisProcess();
    // In such a run: the engine's changes to files counted from here on, and the process killed
    // before the one given.
    static void countFromHere();
};

}  // namespace ms::test
