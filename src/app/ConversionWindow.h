#pragma once

#include "store/Schema.h"

#include <QWidget>

class QProgressBar;

namespace ms {

// The window the start-up shows while it converts a data file an earlier build made, where that
// takes more than a moment. The conversion runs before the main window exists, so this is a
// window of its own on the screen, shown and painted before the conversion starts.
class ConversionWindow : public QWidget
{
public:
    ConversionWindow();

    // Thousandths done; paints at once (the conversion holds the program meanwhile).
    void setProgress(int permille);

    // Rows copied and indexed from which a conversion gets the window: about half a second.
    static constexpr long long RowsForAWindow = 50000;
    static bool wanted(const UpgradeWork& work) { return work.needed && work.rows >= RowsForAWindow; }

    // The start-up's conversion (UpgradeDb), behind the window when it is wanted; the window is
    // gone again when this returns or raises.
    static void convert();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QProgressBar* bar_;
};

}  // namespace ms
