/*
 * Checks, from a grabbed picture of a line edit, that the leftmost column in the highlight colour
 * keeps that colour on every row where the highlight appears at all.
 */
#include "support/SelectionPicture.h"

#include "support/Ui.h"

#include <QImage>
#include <QLineEdit>
#include <QList>

#include <gtest/gtest.h>

#include <algorithm>

namespace ms::test {

void ExpectSelectionStartsClear(QLineEdit* box)
{
    settle();
    const QImage picture = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb selection = box->palette().color(QPalette::Highlight).rgb();
    // first starts past the right edge so any found column lowers it, and rows keeps each row that
    // holds the highlight colour anywhere.
    int first = picture.width();
    QList<int> rows;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        const auto* found = std::find(line, line + picture.width(), selection);
        if (found == line + picture.width())
            continue;
        // Example: highlight starting at column 5 on one row and column 7 on another gives first =
        // 5, so the second row fails when read at column 5.
        first = std::min(first, int(found - line));
        rows << y;
    }
    ASSERT_FALSE(rows.isEmpty()) << box->objectName().toStdString() << " shows no selection";
    for (int y : rows)
        EXPECT_EQ(picture.pixel(first, y), selection)
            << box->objectName().toStdString() << ": the first selected character meets the margin on row " << y
            << " of its picture";
}

}  // namespace ms::test
