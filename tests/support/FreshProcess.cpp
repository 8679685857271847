/*
 * Decides whether a test may run in this process by counting the allocator's heaps in the report
 * that malloc_info writes. When more than one heap exists, it runs only the current test again in
 * a child process of this same program and turns the child's result into this test's result. The
 * marker variable set in that child stops the child from starting a child of its own.
 */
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
    // open_memstream gives a buffer that grows as malloc_info writes to it. Its text and size are
    // only valid once the stream is closed.
    char* text = nullptr;
    std::size_t size = 0;
    FILE* out = ::open_memstream(&text, &size);
    // Returns -1 when no stream opens. That is not 1, so the caller takes the path of running the
    // test alone.
    if (!out)
        return -1;
    ::malloc_info(0, out);
    std::fclose(out);
    // The report has one "<heap nr=" element per heap, so a count of 1 means only the main
    // thread's heap exists.
    const int heaps = int(QByteArray(text, qsizetype(size)).count("<heap nr="));
    std::free(text);
    return heaps;
}

}  // namespace

bool RunsAsTheProgramStarts()
{
    if (allocatorHeaps() == 1)
        return true;
    // The marker means this process is already the child; starting another child here would repeat
    // without end.
    if (qEnvironmentVariableIsSet(kAlone)) {
        ADD_FAILURE() << "a thread took a heap of its own before the test started";
        return false;
    }
    const AloneRun run = RunThisTestAlone({{QString::fromLatin1(kAlone), QStringLiteral("1")}});
    EXPECT_TRUE(run.passed()) << "run alone:\n" << run.output.toStdString();
    // Returns false even when the child passed, because the test has already run there and must
    // not run here too.
    return false;
}

AloneRun RunThisTestAlone(const QList<std::pair<QString, QString>>& variables)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : variables)
        environment.insert(name, value);
    QProcess alone;
    alone.setProcessEnvironment(environment);
    // Merged channels put both standard output and standard error into the output that passed()
    // searches.
    alone.setProcessChannelMode(QProcess::MergedChannels);
    alone.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()))});
    AloneRun run;
    // Waits up to 240000 ms, four minutes; a child still running by then leaves finished false.
    run.finished = alone.waitForFinished(240000);
    run.output = alone.readAll();
    run.crashed = alone.exitStatus() == QProcess::CrashExit;
    run.exitCode = alone.exitCode();
    return run;
}

}  // namespace ms::test
