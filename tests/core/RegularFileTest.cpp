/*
 * Checks that IsRegularFile and OpenRegularFile accept a plain file and a symlink to one, and
 * refuse a FIFO, a device, a directory, a missing path and a bound Unix socket. Each refusal must
 * set the errno the case names, and each opened descriptor is read back.
 */
#include "core/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace ms {
namespace {

// A pipe with no writer would hold a blocking open for ever: the test itself hangs on a fault.
TEST(RegularFile, OnlyARegularFileOpensAndNothingElseIsWaitedOn)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("data.mdb"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("abc");
    }
    const QString link = dir.filePath(QStringLiteral("link.mdb"));
    ASSERT_TRUE(QFile::link(file, link));
    const QString pipe = dir.filePath(QStringLiteral("pipe.mdb"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString socketPath = dir.filePath(QStringLiteral("s.mdb"));
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(socketPath);
    // sun_path must also hold the terminating zero, which the zero-initialised address supplies; a
    // longer temporary path would make bind fail, so the test stops here instead.
    ASSERT_LT(size_t(native.size()), sizeof address.sun_path);
    std::copy(native.begin(), native.end(), address.sun_path);
    // Binding creates the socket entry at socketPath that the checks after the loop refuse.
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    struct Case
    {
        QString path;
        bool opens;
        int error;
    };
    const Case cases[] = {
        {file, true, 0},
        {link, true, 0},
        {pipe, false, EINVAL},
        {QStringLiteral("/dev/zero"), false, EINVAL},
        {dir.path(), false, EISDIR},
        {dir.filePath(QStringLiteral("missing.mdb")), false, ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(IsRegularFile(c.path), c.opens);
        errno = 0;
        const int fd = OpenRegularFile(c.path);
        EXPECT_EQ(fd >= 0, c.opens);
        if (fd >= 0) {
            char buffer[8];
            // A read of up to 8 bytes returning 3 shows that both the file and the link reach the
            // same three written bytes.
            EXPECT_EQ(::read(fd, buffer, sizeof buffer), 3);
            ::close(fd);
        } else {
            // errno was cleared before the call, so the value checked here is the one
            // OpenRegularFile left, e.g. EISDIR for dir.path().
            EXPECT_EQ(errno, c.error);
        }
    }
    // A socket cannot even be opened; it is refused all the same.
    EXPECT_FALSE(IsRegularFile(socketPath));
    EXPECT_LT(OpenRegularFile(socketPath), 0);
    ::close(s);
}

}  // namespace
}  // namespace ms
