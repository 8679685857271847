#pragma once

#include <QStringList>

class QListWidget;

namespace ms {

// The list boxes of the window designs are QListWidgets of plain texts, one line a row.
// SetListItems puts `texts` in place of the list's rows, all at once. The list looks and scrolls
// exactly as one filled with addItems, but it opens faster: Qt lays out the text of every row to
// learn its size (40 ms for 20 000 member names), while every text the list's font draws by
// itself is as tall as any other such text, and its width counts only where it could reach the
// list's edge. Those rows take that height without a layout of their text; the others (a
// character another font draws, an empty text, a text that may be wider than the list) are
// measured as Qt measures them. From then on the list shows whole rows only, as the designs'
// platform drew its list boxes: wherever the window or its layout puts it, its height is cut down
// to its last whole row.
void SetListItems(QListWidget* list, const QStringList& texts);

}  // namespace ms
