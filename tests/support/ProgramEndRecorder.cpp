/*
 * Installs a program-end handler for the recorder's lifetime that counts each request and keeps
 * the last exit code; the destructor clears it.
 */
#include "support/ProgramEndRecorder.h"

#include "core/ProgramEnd.h"

namespace ms::test {

ProgramEndRecorder::ProgramEndRecorder()
{
    SetProgramEndHandler([this](int code) {
        ++count_;
        code_ = code;
    });
}

ProgramEndRecorder::~ProgramEndRecorder() { SetProgramEndHandler({}); }

}  // namespace ms::test
