#include "core/DriveMap.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace ms {

QString DriveRoot(QChar drive)
{
    const QChar letter = drive.toLower();
    if (letter == u'c') {
        const QByteArray set = qgetenv("MEMBERSTORE_DRIVE_C");
        if (!set.isEmpty())
            return QDir::cleanPath(QString::fromLocal8Bit(set));
        const QString root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                             + QStringLiteral("/memberstore/c");
        QDir().mkpath(root);
        return QDir::cleanPath(root);
    }
    if (letter == u'd') {
        const QByteArray set = qgetenv("MEMBERSTORE_DRIVE_D");
        if (!set.isEmpty())
            return QDir::cleanPath(QString::fromLocal8Bit(set));
        return QDir::homePath();
    }
    return QString();
}

QString MapPath(const QString& drivePath)
{
    QString path = drivePath;
    path.replace(u'\\', u'/');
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

namespace {

// Whether a drive path names one of the program's folders, a drive, or a file or folder there is.
bool namesSomething(const QString& drivePath)
{
    QString path = drivePath;
    if (path.size() > 3 && path.endsWith(u'\\'))
        path.chop(1);
    const QString known[] = {QStringLiteral("c:\\"), QStringLiteral("d:\\"), QString::fromUtf16(DataFolderDrivePath),
                             QString::fromUtf16(ReportFolderDrivePath)};
    for (const QString& k : known)
        if (path.compare(k, Qt::CaseInsensitive) == 0)
            return true;
    return QFileInfo::exists(MapPath(path));
}

// How much of a drive path found in a text is the path: all of it, unless its last name runs on
// past the longest part of it that names something.
qsizetype pathLength(QStringView found)
{
    const qsizetype lastName = found.lastIndexOf(u'\\') + 1;
    if (lastName == found.size() || namesSomething(found.toString()))
        return found.size();
    for (qsizetype end = found.size() - 1; end > lastName; --end)
        if (!found[end].isLowSurrogate() && namesSomething(found.first(end).toString()))
            return end;
    return found.size();
}

}  // namespace

QString ShowDrivePaths(const QString& text)
{
    static const QRegularExpression drivePath(
        QStringLiteral("(?<![A-Za-z0-9])[cCdD]:\\\\[^\\s\"'“”‘’，。；：、！？（）《》]*"));
    QString shown;
    qsizetype from = 0;
    for (const QRegularExpressionMatch& m : drivePath.globalMatch(text)) {
        const QStringView found = m.capturedView();
        const qsizetype length = pathLength(found);
        shown += QStringView(text).sliced(from, m.capturedStart() - from);
        shown += QDir::toNativeSeparators(MapPath(found.first(length).toString()));
        if (length < found.size()) {
            // The words the name ran on into, parted from it.
            shown += u' ';
            shown += found.sliced(length);
        }
        from = m.capturedEnd();
    }
    shown += QStringView(text).sliced(from);
    return shown;
}

bool DriveExists(QChar drive)
{
    const QString root = DriveRoot(drive);
    return !root.isEmpty() && QDir(root).exists();
}

}  // namespace ms
