#pragma once

#include <QDateTime>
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

// Notes a temporary file this run has just made (by the path it was made under), so that no sweep
// of this run removes it, nor a file named after it (an engine's journal, "<name>-journal"),
// whatever the wall clock says. The note goes once the file is gone.
void NoteOwnTemporary(const QString& path);

// Removes from the folder what an earlier run left under the program's own temporary names:
// regular files (never a link or a folder) of this user whose whole name matches the pattern and
// which were last written before this process started. A temporary this run noted, or any other
// file, stays whatever its name and its time.
void RemoveStaleTemporaries(const QString& folder, const QRegularExpression& names);

// Test seam: the moment the sweeps take for this process's start. A moment after the files' times
// stands for a clock set back since the start; a null one restores the real start.
void SetProcessStartForTest(const QDateTime& start);

}  // namespace ms
