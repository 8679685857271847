/*
 * Catches the program's real file dialog through an application-wide event filter and reads what
 * its detail list shows. WhenFileDialogShows deletes any earlier watch and makes a new
 * DialogWatch. On the first Show of a file dialog window, the watch queues the answer and then a
 * reject in case the answer left the dialog open; it deletes itself once that dialog is destroyed.
 * FileList finds the dialog's tree view, FileListRows pumps events until it holds the rows wanted,
 * and CellInk grabs a cell's pixels to find where its text is drawn.
 */
#include "support/RealFileDialog.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QTreeView>

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

namespace ms::test {

namespace {

// Waits for the next file dialog to show, answers it once its own event loop runs, and while it
// stands closes any other modal window that shows (reporting it). Lives as long as that dialog; a
// later call takes the place of one whose dialog never came.
class DialogWatch : public QObject
{
public:
    DialogWatch(std::function<void(QFileDialog*)> answer, std::shared_ptr<bool> unexpected)
        : answer_(std::move(answer)), unexpected_(std::move(unexpected))
    {
        // Filtering on qApp puts every object's events through eventFilter for as long as the
        // watch lives.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning false everywhere hands each event on to its target, so the filter only watches
        // and never swallows anything.
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* shown = static_cast<QWidget*>(watched);
        // Child widgets showing inside a window are ignored; only top-level windows are weighed.
        if (!shown->isWindow())
            return false;
        if (!dialog_) {
            // answered_ stays set after the dialog is gone and dialog_ has gone null, so a second
            // file dialog shown before deleteLater runs is not answered again.
            if (auto* dialog = qobject_cast<QFileDialog*>(shown); dialog && !answered_) {
                answered_ = true;
                dialog_ = dialog;
                connect(dialog, &QObject::destroyed, this, &QObject::deleteLater);
                // The Show comes before the dialog's modal loop starts; a queued call runs only
                // once that loop dispatches events. The lambda holds its own copy of the answer,
                // so it does not depend on the watch still being alive.
                QMetaObject::invokeMethod(
                    dialog,
                    [answer = answer_, dialog] {
                        answer(dialog);
                        if (dialog->isVisible())
                            dialog->reject();
                    },
                    Qt::QueuedConnection);
            }
        } else if (shown != dialog_ && shown->isModal()) {
            *unexpected_ = true;
            // Queued, so the other window finishes showing before it is closed; the shared flag
            // outlives the watch for the caller to read.
            QMetaObject::invokeMethod(shown, &QWidget::close, Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void(QFileDialog*)> answer_;
    std::shared_ptr<bool> unexpected_;
    QPointer<QFileDialog> dialog_;
    bool answered_ = false;
};

// A QPointer goes null when the watch deletes itself, so the delete below is a no-op in that case.
QPointer<DialogWatch> g_watch;

}  // namespace

std::shared_ptr<bool> WhenFileDialogShows(std::function<void(QFileDialog*)> answer)
{
    auto unexpected = std::make_shared<bool>(false);
    delete g_watch.data();
    g_watch = new DialogWatch(std::move(answer), unexpected);
    return unexpected;
}

QTreeView* FileList(QFileDialog* dialog)
{
    // Records a non-fatal test failure and returns null when no child of that name exists.
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view)
        ADD_FAILURE() << "the dialog has no detail list";
    return view;
}

QList<QStringList> FileListRows(QFileDialog* dialog, int rows)
{
    QList<QStringList> result;
    QTreeView* view = FileList(dialog);
    if (!view)
        return result;
    const QAbstractItemModel* model = view->model();
    // A bound for a list that never fills, not a time it is given to fill.
    const QDeadlineTimer deadline(30000);
    // Pumps events in slices of up to 20 ms, because the folder fills in the background. It stops
    // at `rows` or after 30 s, whichever comes first.
    while (model->rowCount(view->rootIndex()) < rows && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();  // the columns fitted to what came in
    // Reads every row present, which may be more or fewer than `rows`.
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        QStringList texts;
        for (int column = 0; column < model->columnCount(view->rootIndex()); ++column)
            texts << model->index(row, column, view->rootIndex()).data().toString();
        result << texts;
    }
    return result;
}

QRect CellInk(QTreeView* view, const QModelIndex& index)
{
    const QRect cell = view->visualRect(index);
    const QImage image = view->viewport()->grab(cell).toImage();
    // Counts each colour in the grabbed cell; the most common one is taken as the background, and
    // a tie goes to whichever the hash meets first.
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            background = it.key();
            most = it.value();
        }
    auto stands = [background](QRgb pixel) {
        // A pixel is ink when any channel differs by 64 or more. On white (255,255,255), a grey of
        // 200 differs by 55 and is not ink; 180 differs by 75 and is.
        return std::max({std::abs(qRed(pixel) - qRed(background)), std::abs(qGreen(pixel) - qGreen(background)),
                         std::abs(qBlue(pixel) - qBlue(background))})
            >= 64;
    };
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (stands(image.pixel(x, y)))
                ink |= QRect(x, y, 1, 1);
    // Moves the box from the grabbed image's coordinates into the viewport's.
    return ink.translated(cell.topLeft());
}

}  // namespace ms::test
