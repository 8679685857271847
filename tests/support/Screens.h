#pragma once

#include <QString>

class QWidget;

namespace ms::test {

// Saves a picture of the window (with its frame) as <name>.png in the folder that
// MEMBERSTORE_SCREENS names, to be looked at; does nothing when it is not set. The picture is
// taken either way, so a window that cannot be drawn fails the test.
void SaveScreenshot(QWidget* window, const QString& name);

}  // namespace ms::test
