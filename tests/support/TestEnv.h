#pragma once

#include "support/ClipboardRecorder.h"
#include "support/FileDialogScript.h"
#include "support/MsgBoxRecorder.h"
#include "support/PrintRecorder.h"
#include "support/Printers.h"
#include "support/ProgramEndRecorder.h"
#include "support/ShellOpenRecorder.h"

#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

#include <chrono>

#include <gtest/gtest.h>

namespace ms::test {

// The date and time every test starts at.
QDateTime DefaultTestNow();

// A test's own world: temporary folders for c:\ and d:\, its own database key, a fixed clock,
// its own single-copy lock file, and the seams' doubles: message boxes, program end (EndProgram
// throws ms::ProgramEnded), shell open, clipboard, file dialogs and the printer (documents are
// recorded, and the print button's wait after a document is cut to nothing). Everything is put
// back when the test ends.
class TestEnv : public ::testing::Test
{
protected:
    TestEnv();
    ~TestEnv() override;

    // Moves the fixed clock.
    void setNow(const QDateTime& now);
    QDateTime now() const { return now_; }

    QString driveC() const;
    QString driveD() const;
    // Makes d:\ a folder that does not exist.
    void removeDriveD();

    MsgBoxRecorder boxes;
    ProgramEndRecorder programEnd;
    ShellOpenRecorder shellOpen;
    ClipboardRecorder clipboard;
    FileDialogScript fileDialogs;
    PrintRecorder printer;

private:
    QTemporaryDir dir_;
    QDateTime now_;
    QByteArray savedC_, savedD_, savedKey_;
    QString key_;
    std::chrono::milliseconds savedWait_;
};

}  // namespace ms::test
