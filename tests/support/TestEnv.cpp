/*
 * Saves the print wait duration, sets it to zero for the test, and restores it in the destructor.
 */
#include "support/TestEnv.h"

#include "documents/WaitCmd.h"

namespace ms::test {

TestEnv::TestEnv()
{
    savedWait_ = WaitCmdDuration();
    SetWaitCmdDuration(std::chrono::milliseconds(0));
}

TestEnv::~TestEnv() { SetWaitCmdDuration(savedWait_); }

}  // namespace ms::test
