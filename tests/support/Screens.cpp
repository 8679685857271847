#include <gtest/gtest.h>

#include "support/Screens.h"
#include "support/Ui.h"

#include "platform/FlexGrid.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFontMetrics>
#include <QStyle>
#include <QTableView>
#include <QPixmap>
#include <QWidget>

namespace ms::test {

void SaveScreenshot(QWidget* window, const QString& name)
{
    settle();
    const QPixmap shot = window->grab();
    EXPECT_FALSE(shot.isNull());
    const QString dir = qEnvironmentVariable("MEMBERSTORE_SCREENS");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    EXPECT_TRUE(shot.save(QDir(dir).filePath(name + QStringLiteral(".png"))));
}

void ExpectCellsShownWhole(const FlexGrid* grid)
{
    settle();
    QTableView* view = grid->view();
    // The style's text margin either side of a cell's text, as the item view draws it.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const QFontMetrics metrics(view->font());
    for (int row = 1; row < grid->rows(); ++row)
        for (int col = 0; col < grid->cols(); ++col) {
            const QString text = grid->textMatrix(row, col);
            if (text.isEmpty())
                continue;
            const QRect cell = view->visualRect(view->model()->index(row - 1, col));
            EXPECT_LE(metrics.horizontalAdvance(text), cell.width() - 2 * margin)
                << "row " << row << " column " << col << ": " << text.toStdString();
        }
}

}  // namespace ms::test
