#pragma once

#include "support/Printers.h"
#include "support/ProgramEndRecorder.h"
#include "support/ShellOpenRecorder.h"

#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ms::test {

// The date and time every test starts at.
QDateTime DefaultTestNow();

// A test's own world as far as the core reaches: temporary folders for c:\ and d:\, its own
// database key, a fixed clock, its own single-copy lock file, and the doubles of the core's seams:
// program end (EndProgram throws ms::ProgramEnded) and shell open. Everything is put back when the
// test ends. TestEnv adds the windows' seams.
class CoreTestEnv : public ::testing::Test
{
protected:
    CoreTestEnv();
    ~CoreTestEnv() override;

    // Moves the fixed clock.
    void setNow(const QDateTime& now);
    QDateTime now() const { return now_; }

    QString driveC() const;
    QString driveD() const;
    // Makes d:\ a folder that does not exist.
    void removeDriveD();

    ProgramEndRecorder programEnd;
    ShellOpenRecorder shellOpen;

private:
    QTemporaryDir dir_;
    QDateTime now_;
    QByteArray savedC_, savedD_, savedKey_;
    QString key_;
};

}  // namespace ms::test
