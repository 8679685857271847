/*
 * Runs a workbook read in a forked child under an address-space cap and an alarm. What the child
 * reports through a pipe, or the signal that ended it, becomes a SandboxedRead. The child writes a
 * peak in MB, the kind of ending and a number, each on its own line, then the description up to
 * the end. The parent parses these back, and a death by signal overrides any report. statusKb
 * supplies the memory figures from the child's own status file.
 */
#include "support/WorkbookSandbox.h"

#include "core/RuntimeError.h"
#include "workbook/WorkbookReader.h"

#include <QByteArray>
#include <QList>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ms::test {

namespace {

// A field of /proc/self/status in kB ("VmRSS:", "VmHWM:", "VmSize:").
long statusKb(const char* key)
{
    // Returns 0 when the status file can't be opened, and also when no line starts with the key.
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    long kb = 0;
    const size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, n) == 0) {
            // atol skips the spaces after the key and stops at " kB", so "VmRSS:   5120 kB" gives
            // 5120.
            kb = std::atol(line + n);
            break;
        }
    std::fclose(f);
    return kb;
}

void writeAll(int fd, const QByteArray& bytes)
{
    for (qsizetype at = 0; at < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + at, size_t(bytes.size() - at));
        if (n <= 0)
            return;
        at += n;
    }
}

[[noreturn]] void child(int out, const QString& path, int columns, long capMb, unsigned seconds, int takeRows)
{
    const long startKb = statusKb("VmRSS:");
    // The cap is the child's virtual size at its start plus capMb megabytes, in bytes: with VmSize
    // 200000 kB and capMb 1024 it is (200000 + 1048576) × 1024.
    const rlim_t cap = rlim_t(statusKb("VmSize:") + capMb * 1024) * 1024;
    const rlimit limit{cap, cap};
    ::setrlimit(RLIMIT_AS, &limit);
    ::alarm(seconds);
    QByteArray result;
    int rows = 0;
    try {
        WorkbookReader::readActiveSheet(path, columns, [&](int, const WorkbookRow&) {
            ++rows;
            // With takeRows 3 the handler returns true for rows 1 and 2 and false on the third, so
            // three rows are counted; takeRows 0 reads to the end.
            return takeRows == 0 || rows < takeRows;
        });
        result = "rows\n" + QByteArray::number(rows) + "\n";
    } catch (const RuntimeError& e) {
        result = "error\n" + QByteArray::number(e.number()) + "\n" + e.description().toUtf8();
    } catch (const std::bad_alloc&) {
        // Under the cap a failed allocation surfaces as bad_alloc and is reported with a zero
        // number.
        result = "memory\n0\n";
    }
    // The peak line goes first: the high-water resident size minus the start size, in whole MB by
    // integer division.
    result = QByteArray::number((statusKb("VmHWM:") - startKb) / 1024) + "\n" + result;
    // The child then leaves through _exit, so no static destructors, atexit handlers or test
    // teardown run in it.
    writeAll(out, result);
    ::_exit(0);
}

}  // namespace

QString SandboxedRead::text() const
{
    QString what;
    switch (end) {
    case End::Rows: what = QStringLiteral("rows %1").arg(rows); break;
    case End::Error: what = QStringLiteral("error %1 %2").arg(errorNumber).arg(description); break;
    case End::OutOfMemory: what = QStringLiteral("out of memory"); break;
    case End::Signal: what = QStringLiteral("signal %1%2").arg(signal).arg(signal == SIGALRM ? " (time ran out)" : ""); break;
    }
    return what + QStringLiteral(", peak %1 MB").arg(peakMb);
}

SandboxedRead ReadInSandbox(const QString& path, int columns, long capMb, unsigned seconds, int takeRows)
{
    int fds[2];
    if (::pipe(fds) != 0)
        std::abort();
    // Flushing before fork stops buffered output from being written once by each process.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid < 0)
        std::abort();
    if (pid == 0) {
        ::close(fds[0]);
        // The child has closed its read end and never returns from child().
        child(fds[1], path, columns, capMb, seconds, takeRows);
    }
    ::close(fds[1]);
    // The parent has closed its write end, so read returns 0 once the child's end closes at exit.
    QByteArray report;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            // A read interrupted by a signal is retried; any other error ends the report where it
            // stands.
            if (errno == EINTR)
                continue;
            break;
        }
        report.append(buffer, n);
    }
    ::close(fds[0]);
    int status = 0;
    // waitpid is retried on EINTR so the exit status is always collected before it is inspected.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    SandboxedRead read;
    // A death by signal wins over whatever partial report arrived.
    if (WIFSIGNALED(status)) {
        read.end = SandboxedRead::End::Signal;
        read.signal = WTERMSIG(status);
        return read;
    }
    // peak, how it ended, a number, then the description to the end.
    QList<QByteArray> fields;
    qsizetype at = 0;
    for (int i = 0; i < 3; ++i) {
        const qsizetype end = report.indexOf('\n', at);
        // With fewer than three complete lines the defaults stay: End::Signal with signal 0.
        if (end < 0)
            return read;
        fields << report.mid(at, end - at);
        at = end + 1;
    }
    read.peakMb = fields[0].toLong();
    if (fields[1] == "rows") {
        read.end = SandboxedRead::End::Rows;
        read.rows = fields[2].toInt();
    } else if (fields[1] == "error") {
        read.end = SandboxedRead::End::Error;
        read.errorNumber = fields[2].toInt();
        read.description = QString::fromUtf8(report.mid(at));
    } else {
        read.end = SandboxedRead::End::OutOfMemory;
    }
    return read;
}

}  // namespace ms::test
