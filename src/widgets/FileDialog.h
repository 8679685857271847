#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace ms {

// Filters are written as pairs of description and patterns, "描述|*.jpg;*.bmp|其他|*.txt".
// The Qt name filters of such a text: "描述 (*.jpg *.bmp)", "其他 (*.txt)". A description
// without patterns lists every file.
QStringList QtNameFilters(const QString& filter);

enum class FileDialogKind { Open, Save };

// One dialog as a window asked for it; the initial folder as the window gave it (a drive path).
struct FileDialogRequest
{
    FileDialogKind kind = FileDialogKind::Open;
    QString filter;
    QString initialFolder;
    QString title;
};

// The file dialogs. The initial folder may be a drive path ("d:\"); without one the dialog opens
// in the current folder. Without a title the dialog shows its own. Neither dialog insists on an
// existing file or asks before a file is replaced. The save dialog gives a name that does not end
// in one of the selected filter's extensions the filter's first one ("backup1" and "2026.12.15"
// under "*.mdb" are "backup1.mdb" and "2026.12.15.mdb", "X.MDB" stays; a filter of every file adds
// none), so the open dialog under that filter lists what was saved; the open dialog takes the name
// as it is. Both list the folder with each file's size, type and date shown whole (dates
// "yyyy-mm-dd hh:mm:ss", sizes in KB, MB or GB set clear of the type, types in Chinese, whatever
// the locale) at a size that fits the screen. Returns the chosen path, or an empty text when the user cancels.
QString GetOpenFileName(QWidget* parent, const QString& filter, const QString& initialFolder = {},
                        const QString& title = {});
QString GetSaveFileName(QWidget* parent, const QString& filter, const QString& initialFolder = {},
                        const QString& title = {});

// Test seam: while a handler is installed, it answers every dialog instead of the user, as a
// name typed with the first filter selected (an empty answer is a cancel). Passing an empty
// function restores the real dialogs.
using FileDialogHandler = std::function<QString(const FileDialogRequest&)>;
void SetFileDialogHandler(FileDialogHandler handler);

}  // namespace ms
