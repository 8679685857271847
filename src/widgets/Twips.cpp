/*
 * Converts between twips and pixels through one dots-per-inch value: a value fixed by SetScreenDpi
 * when it is set, otherwise the primary screen's logical dots per inch when a GUI application
 * runs, otherwise 96.
 */
#include "widgets/Twips.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace ms {

namespace {
double g_fixedDpi = 0;
}

double ScreenDpi()
{
    if (g_fixedDpi > 0)
        return g_fixedDpi;
    // Without a QGuiApplication, as in a core or console run, no screen is asked and the 96
    // fallback applies.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const double dpi = screen->logicalDotsPerInch();
            if (dpi > 0)
                return dpi;
        }
    }
    return 96.0;
}

void SetScreenDpi(double dpi) { g_fixedDpi = dpi > 0 ? dpi : 0; }

int TwipsToPixels(double twips)
{
    // At 96 dpi, 1440 twips give 96 pixels and 15 twips give exactly 1.
    return static_cast<int>(std::lround(twips * ScreenDpi() / TwipsPerInch));
}

QSize TwipsToPixels(double widthTwips, double heightTwips)
{
    return QSize(TwipsToPixels(widthTwips), TwipsToPixels(heightTwips));
}

double PixelsToTwips(double pixels) { return pixels * TwipsPerInch / ScreenDpi(); }

}  // namespace ms
