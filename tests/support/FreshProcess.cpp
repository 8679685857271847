#include "support/FreshProcess.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <malloc.h>

namespace ms::test {

namespace {

// Set in the process that runs a test alone: it must not start another.
constexpr char kAlone[] = "MEMBERSTORE_TEST_ALONE";

// How many heaps the allocator has: the main thread's, and one for each thread that took one of
// its own.
int allocatorHeaps()
{
    char* text = nullptr;
    std::size_t size = 0;
    FILE* out = ::open_memstream(&text, &size);
    if (!out)
        return -1;
    ::malloc_info(0, out);
    std::fclose(out);
    const int heaps = int(QByteArray(text, qsizetype(size)).count("<heap nr="));
    std::free(text);
    return heaps;
}

}  // namespace

bool RunsAsTheProgramStarts()
{
    if (allocatorHeaps() == 1)
        return true;
    if (qEnvironmentVariableIsSet(kAlone)) {
        ADD_FAILURE() << "a thread took a heap of its own before the test started";
        return false;
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kAlone), QStringLiteral("1"));
    QProcess alone;
    alone.setProcessEnvironment(environment);
    alone.setProcessChannelMode(QProcess::MergedChannels);
    alone.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()))});
    const bool finished = alone.waitForFinished(240000);
    const QByteArray output = alone.readAll();
    EXPECT_TRUE(finished && alone.exitStatus() == QProcess::NormalExit && alone.exitCode() == 0
                && output.contains("[  PASSED  ] 1 test."))
        << "run alone:\n" << output.toStdString();
    return false;
}

}  // namespace ms::test
