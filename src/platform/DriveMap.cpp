/*
 * Maps drive-letter paths onto folders of this system. DriveRoot gives the letters c and d a root
 * folder: an environment variable's value when it is set, else a default. MapPath rewrites a
 * "C:\…" path onto that root, and ShowDrivePaths does the same inside free text for display. Any
 * other letter has no root, so its paths keep their text with only the slashes turned.
 */
#include "platform/DriveMap.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

namespace ms {

QString DriveRoot(QChar drive)
{
    // Upper and lower case map alike.
    const QChar letter = drive.toLower();
    if (letter == u'c') {
        const QByteArray set = qgetenv("MEMBERSTORE_DRIVE_C");
        if (!set.isEmpty())
            return QDir::cleanPath(QString::fromLocal8Bit(set));
        const QString root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                             + QStringLiteral("/memberstore/c");
        // Made on every call, so file operations under the default root find the folder there.
        QDir().mkpath(root);
        return QDir::cleanPath(root);
    }
    if (letter == u'd') {
        const QByteArray set = qgetenv("MEMBERSTORE_DRIVE_D");
        if (!set.isEmpty())
            return QDir::cleanPath(QString::fromLocal8Bit(set));
        return QDir::homePath();
    }
    // Empty for any other letter; MapPath and DriveExists take empty to mean no such drive.
    return QString();
}

QString MapPath(const QString& drivePath)
{
    QString path = drivePath;
    path.replace(u'\\', u'/');
    // Example: "C:\data\a.mdb" becomes "C:/data/a.mdb", then the c root plus "/data/a.mdb"; "C:x"
    // becomes the root plus "/x".
    if (path.size() >= 2 && path[1] == u':' && path[0].isLetter()) {
        const QString root = DriveRoot(path[0]);
        QString rest = path.mid(2);
        if (!rest.startsWith(u'/'))
            rest.prepend(u'/');
        if (!root.isEmpty())
            return root + rest;
    }
    return path;
}

QString ShowDrivePaths(const QString& text)
{
    // A letter right after a letter or digit starts no path; a match ends at whitespace, quotes or
    // Chinese punctuation, so a path inside a sentence stops before the sentence's punctuation.
    static const QRegularExpression drivePath(
        QStringLiteral("(?<![A-Za-z0-9])[cCdD]:\\\\[^\\s\"'“”‘’，。；：、！？（）《》]*"));
    QString shown;
    qsizetype from = 0;
    for (const QRegularExpressionMatch& m : drivePath.globalMatch(text)) {
        shown += QStringView(text).sliced(from, m.capturedStart() - from);
        shown += QDir::toNativeSeparators(MapPath(m.captured()));
        from = m.capturedEnd();
    }
    // The text after the last match, or the whole text when nothing matched.
    shown += QStringView(text).sliced(from);
    return shown;
}

bool DriveExists(QChar drive)
{
    const QString root = DriveRoot(drive);
    return !root.isEmpty() && QDir(root).exists();
}

}  // namespace ms
