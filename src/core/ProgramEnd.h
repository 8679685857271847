#pragma once

#include <functional>

namespace ms {

// Thrown by EndProgram while a test handler is installed, so that nothing after the call runs.
// Deliberately no RuntimeError and no std::exception: error traps must not report it. Whatever
// wraps a window's handlers (slots, event overrides) catches ProgramEnded first and quietly,
// before its error box and before any catch-all.
struct ProgramEnded
{
    int code = 0;
};

// Ends the program at once with the exit code: no window is closed or unloaded and no closing
// code runs; only the standard output streams are flushed.
[[noreturn]] void EndProgram(int code = 0);

// Test seam: while a handler is installed, EndProgram calls it and then throws ProgramEnded
// instead of ending the process. Passing an empty function restores the real end.
using ProgramEndHandler = std::function<void(int code)>;
void SetProgramEndHandler(ProgramEndHandler handler);

}  // namespace ms
