#include "store/DbKey.h"

#include "core/RegularFile.h"
#include "store/dao/DaoError.h"
#include "store/dao/KeyDerivation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ms {

namespace {

constexpr int kKeyLength = 20;
// More than any key file of the program holds.
constexpr int kKeyFileLimit = 4096;
constexpr char kVariable[] = "MEMBERSTORE_DB_KEY";

// The key the environment gave at start-up; empty when it gave none.
QString& environmentKey()
{
    static QString key;
    return key;
}

QByteArray randomKey()
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr int n = 62;
    QByteArray key;
    while (key.size() < kKeyLength) {
        QByteArray bytes = dao::RandomBytes(32);
        for (char b : bytes) {
            const auto v = static_cast<unsigned char>(b);
            if (v < 256 - 256 % n && key.size() < kKeyLength)  // no bias toward the first letters
                key.append(alphabet[v % n]);
        }
        dao::Wipe(bytes);
    }
    return key;
}

}  // namespace

QString KeyFileBeside(const QString& copy) { return copy + QStringLiteral(".key"); }

QString ReadDatabaseKeyFile(const QString& path)
{
    // A key file may come from a stick with a backup: a pipe there is never waited on, and only
    // a key's worth of it is read.
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return QString();
    QByteArray bytes(kKeyFileLimit, '\0');
    qsizetype size = 0;
    while (size < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + size, size_t(bytes.size() - size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        size += n;
    }
    ::close(fd);
    const QString key = QString::fromUtf8(bytes.constData(), size).section(u'\n', 0, 0).trimmed();
    dao::Wipe(bytes);
    return key;
}

void TakeDatabaseKeyFromEnvironment()
{
    QByteArray set = qgetenv(kVariable);
    if (!set.isEmpty())
        environmentKey() = QString::fromLocal8Bit(set);
    dao::Wipe(set);
    qunsetenv(kVariable);
}

void ForgetDatabaseKeyFromEnvironment() { environmentKey().clear(); }

QString DatabaseKeyFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::ConfigLocation)
           + QStringLiteral("/memberstore/dbkey");
}

bool DatabaseKeyFromEnvironment() { return !environmentKey().isEmpty(); }

QString DatabaseKey()
{
    const QString env = environmentKey();
    if (!env.isEmpty())
        return env;
    const QString key = ReadDatabaseKeyFile(DatabaseKeyFilePath());
    if (key.isEmpty())
        dao::Raise(dao::err::WrongPassword);
    return key;
}

QString EnsureDatabaseKey()
{
    const QString env = environmentKey();
    if (!env.isEmpty())
        return env;
    const QString path = DatabaseKeyFilePath();
    const QString existing = ReadDatabaseKeyFile(path);
    if (!existing.isEmpty())
        return existing;

    const QString dir = QFileInfo(path).absolutePath();
    QDir().mkpath(dir);
    ::chmod(QFile::encodeName(dir).constData(), 0700);
    QByteArray key = randomKey();
    const QByteArray native = QFile::encodeName(path);
    // Made with its mode from the start, so the key is never readable by others.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        dao::Wipe(key);
        dao::Raise(dao::err::CannotOpen, path);
    }
    ::fchmod(fd, 0600);
    QByteArray line = key + '\n';
    const bool ok = ::write(fd, line.constData(), size_t(line.size())) == line.size() && ::fsync(fd) == 0;
    ::close(fd);
    dao::Wipe(line);
    const QString result = QString::fromLatin1(key);
    dao::Wipe(key);
    if (!ok)
        dao::Raise(dao::err::DiskError);
    return result;
}

}  // namespace ms
