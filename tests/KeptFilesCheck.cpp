// What the restore says of every data file the tests leave: restores each file kept by a run of the
// tests with MEMBERSTORE_KEEP_DATA_FILES (support/TestEnv.cpp) onto a scratch data file, under the
// key kept beside it, counts the answers, and says for each file refused what the restore found
// first in it.
// Usage: kept_files_check <folder>     (scripts/measure-kept-files.sh runs the tests and this)

#include "core/RuntimeError.h"
#include "maintenance/DataFileCopy.h"
#include "store/DbKey.h"

#include <QCoreApplication>
#include <QDir>
#include <QMap>
#include <QTemporaryDir>

#include <cstdio>

using namespace ms;

namespace {

const char* resultName(RestoreResult r)
{
    switch (r) {
    case RestoreResult::Restored: return "restored";
    case RestoreResult::NotADataFile: return "not a data file";
    case RestoreResult::NotReadableWithKey: return "not readable with its key";
    case RestoreResult::LaterFormat: return "later format";
    case RestoreResult::InUse: return "in use";
    case RestoreResult::NoRoom: return "no room";
    }
    return "?";
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kept_files_check <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir scratch;
    const QString dataFile = scratch.filePath(QStringLiteral("tolv6.mdb"));
    QMap<QString, int> counts;
    int files = 0;
    for (const QString& name : folder.entryList({QStringLiteral("*.mdb")}, QDir::Files, QDir::Name)) {
        const QString path = folder.filePath(name);
        const QString key = ReadDatabaseKeyFile(DataFileCopy::keyFileOf(path));
        ++files;
        QString answer;
        try {
            QFile::remove(dataFile);
            const auto [r, finding] = DataFileCopy::restore(path, dataFile, key, {}, [] { return false; });
            answer = QString::fromLatin1(resultName(r));
            if (r == RestoreResult::NotADataFile)
                std::printf("%s: %s (%s)\n", qPrintable(name), qPrintable(answer), qPrintable(finding));
            else if (r != RestoreResult::Restored)
                std::printf("%s: %s\n", qPrintable(name), qPrintable(answer));
        } catch (const RuntimeError& e) {
            answer = QStringLiteral("error %1").arg(e.number());
            std::printf("%s: %s %s\n", qPrintable(name), qPrintable(answer), qPrintable(e.description()));
        }
        ++counts[answer];
    }
    std::printf("%d files\n", files);
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        std::printf("  %s: %d\n", qPrintable(it.key()), it.value());
    return counts.value(QStringLiteral("restored")) == files ? 0 : 1;
}
