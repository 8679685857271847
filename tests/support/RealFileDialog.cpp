#include "support/RealFileDialog.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

namespace ms::test {

std::shared_ptr<bool> WhenFileDialogShows(std::function<void(QFileDialog*)> answer)
{
    auto unexpected = std::make_shared<bool>(false);
    auto tries = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [answer, unexpected, tries, poll] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (++*tries < 200)
                QTimer::singleShot(10, *poll);
            return;
        }
        QTimer::singleShot(2000, [unexpected, shown = QPointer<QFileDialog>(dialog)] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != shown) {
                *unexpected = true;
                modal->close();
            }
        });
        const QPointer<QFileDialog> shown(dialog);
        answer(dialog);
        if (shown && shown->isVisible())
            shown->reject();
    };
    QTimer::singleShot(0, *poll);
    return unexpected;
}

QTreeView* FileList(QFileDialog* dialog)
{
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
    const QDeadlineTimer deadline(2000);
    while (model->rowCount(view->rootIndex()) < rows && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();  // the columns fitted to what came in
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
        return std::max({std::abs(qRed(pixel) - qRed(background)), std::abs(qGreen(pixel) - qGreen(background)),
                         std::abs(qBlue(pixel) - qBlue(background))})
            >= 64;
    };
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (stands(image.pixel(x, y)))
                ink |= QRect(x, y, 1, 1);
    return ink.translated(cell.topLeft());
}

}  // namespace ms::test
