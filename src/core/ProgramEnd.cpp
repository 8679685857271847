/*
 * Keeps one process-wide handler, empty by default: EndProgram either hands the code to it and
 * then throws ProgramEnded, or flushes every stream and exits at once.
 */
#include "core/ProgramEnd.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace ms {

namespace {
ProgramEndHandler& handler()
{
    static ProgramEndHandler h;
    return h;
}
}  // namespace

void SetProgramEndHandler(ProgramEndHandler h) { handler() = std::move(h); }

void EndProgram(int code)
{
    if (handler()) {
        handler()(code);
        throw ProgramEnded{code};
    }
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace ms
