#pragma once

#include <QRegularExpression>
#include <QString>

namespace ms {

// The program's own folders and files: kept readable by their user only, and rid of the
// temporary files a run that was ended midway (killed, a power cut) left behind.

// Takes the rights of the group and of others away from a folder or a regular file of this user
// (a link is followed): a data folder left at 0755 or a file at 0644 by an earlier build becomes
// 0700 or 0600. Anything missing, of another user, or of another kind stays as it is.
void KeepPrivate(const QString& path);

// An exact pattern for the names a temporary-file template gives: the template's text, with its
// "XXXXXX" standing for six letters or digits.
QRegularExpression TemporaryNames(const QString& fileTemplate);

// Removes from the folder what an earlier run left under the program's own temporary names:
// regular files (never a link or a folder) of this user whose whole name matches the pattern and
// which were last written before this process started. A temporary of this run, or any other
// file, stays whatever its name.
void RemoveStaleTemporaries(const QString& folder, const QRegularExpression& names);

}  // namespace ms
