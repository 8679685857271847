#pragma once

#include <QSize>

namespace ms {

// Sizes and positions in the window designs are in twips: 1440 to the logical inch of the screen.
inline constexpr double TwipsPerInch = 1440.0;

// The logical dots per inch of the primary screen (96 without a screen), or the value a test
// fixed.
double ScreenDpi();

// Test seam: fixes the dots per inch the conversions use; 0 goes back to the screen's.
void SetScreenDpi(double dpi);

// Twips to whole pixels, to the nearest pixel (halves away from zero).
int TwipsToPixels(double twips);
QSize TwipsToPixels(double widthTwips, double heightTwips);

// Pixels to twips, exact (a fraction where the dots per inch do not divide 1440).
double PixelsToTwips(double pixels);

}  // namespace ms
