/*
 * Finds or makes the report folder, makes it private and sweeps both report templates' stale
 * temporaries on every call; file names are sanitised, cut to fit, and checked to land directly
 * inside it.
 */
#include "core/ReportFolder.h"

#include "core/DriveMap.h"
#include "core/OwnFiles.h"
#include "core/RuntimeError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ms {
namespace {

// The budget in UTF-8 bytes that head, cut variable and tail share.
constexpr int MaxNameBytes = 255;

bool isForbidden(char32_t c)
{
    // C0 controls, DEL and C1 controls are replaced, as are the path separators and the characters
    // Windows refuses in names.
    return c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0) || c == U'/' || c == U'\\' || c == U':'
        || c == U'*' || c == U'?' || c == U'"' || c == U'<' || c == U'>' || c == U'|';
}

}  // namespace

QString ReportFolder()
{
    const QString folder = MapPath(QString::fromUtf16(ReportFolderDrivePath));
    const QFileInfo info(folder);
    // A path that exists but is not a folder, or a folder mkpath cannot make, throws.
    if (!info.isDir() && (info.exists() || !QDir().mkpath(folder)))
        raisePathFileAccess();
    KeepPrivate(folder);
    for (const char16_t* name : {ExportTemporaryTemplate, PrintTemporaryTemplate})
        RemoveStaleTemporaries(folder, TemporaryNames(QString::fromUtf16(name)));
    return folder;
}

QString SanitiseFileName(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (char32_t c : name.toStdU32String()) {
        if (isForbidden(c))
            out += QLatin1Char('_');
        else
            out += QString::fromUcs4(&c, 1);
    }
    return out;
}

QString ReportFilePath(const QString& head, const QString& variable, const QString& tail)
{
    const QString safeHead = SanitiseFileName(head);
    const QString safeTail = SanitiseFileName(tail);
    // Head and tail are never cut: 200 bytes of head and 60 of tail leave -5, which throws.
    const qsizetype room = MaxNameBytes - safeHead.toUtf8().size() - safeTail.toUtf8().size();
    if (room < 0)
        raisePathFileAccess();

    // Cut by whole characters (a surrogate pair is one) until the bytes fit.
    std::u32string chars = SanitiseFileName(variable).toStdU32String();
    QString cut = QString::fromStdU32String(chars);
    // Three Chinese characters (9 bytes) with room 7 lose one and keep 6 bytes.
    while (cut.toUtf8().size() > room) {
        chars.pop_back();
        cut = QString::fromStdU32String(chars);
    }

    const QString name = safeHead + cut + safeTail;
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        raisePathFileAccess();
    const QString folder = ReportFolder();
    const QString path = folder + QLatin1Char('/') + name;
    // The path's parent must be the report folder itself.
    if (QFileInfo(path).absolutePath() != QFileInfo(folder).absoluteFilePath())
        raisePathFileAccess();
    return path;
}

}  // namespace ms
