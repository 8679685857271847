#pragma once

#include "support/ClipboardRecorder.h"
#include "support/CoreTestEnv.h"
#include "support/FileDialogScript.h"
#include "support/MsgBoxRecorder.h"
#include "support/PrintRecorder.h"

#include <chrono>

namespace ms::test {

// A test's own world (CoreTestEnv) with the doubles of the windows' seams too: message boxes,
// clipboard, file dialogs and the printer (documents are recorded, and the print button's wait
// after a document is cut to nothing). Everything is put back when the test ends.
class TestEnv : public CoreTestEnv
{
protected:
    TestEnv();
    ~TestEnv() override;

    MsgBoxRecorder boxes;
    ClipboardRecorder clipboard;
    FileDialogScript fileDialogs;
    PrintRecorder printer;

private:
    std::chrono::milliseconds savedWait_;
};

}  // namespace ms::test
