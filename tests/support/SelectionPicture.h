#pragma once

class QLineEdit;

namespace ms::test {

// The box's selected text reads whole at its start: in the box's picture, the first column of
// pixels in the selection's colour holds that colour on every row the selection covers, so that
// no stroke of the first selected character runs into the blank margin before it.
void ExpectSelectionStartsClear(QLineEdit* box);

}  // namespace ms::test
