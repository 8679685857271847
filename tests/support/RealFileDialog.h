#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QFileDialog;
class QModelIndex;
class QRect;
class QTreeView;

namespace ms::test {

// Runs `answer` on the program's real file dialog once it has shown (the test lets it show with
// SetFileDialogHandler({})). Any other modal window that shows while that dialog stands (a question
// the dialog should not have asked) is closed, and the flag returned is set. A dialog the answer
// leaves open is cancelled, so that no test waits on it for ever.
std::shared_ptr<bool> WhenFileDialogShows(std::function<void(QFileDialog*)> answer);

// The dialog's detail list.
QTreeView* FileList(QFileDialog* dialog);

// The rows of the dialog's detail list as it shows them (name, size, type, date), once it holds
// `rows` of them (the folder is read in the background) and its columns are fitted to them; what it
// holds if they never come.
QList<QStringList> FileListRows(QFileDialog* dialog, int rows);

// Where the cell's text stands as the list draws it: the box, in the list's viewport, of the
// cell's pixels that stand out from the colour most of the cell shows (its background) by a
// quarter of the full range or more. Empty for a cell that draws nothing on its background.
QRect CellInk(QTreeView* view, const QModelIndex& index);

}  // namespace ms::test
