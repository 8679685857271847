#pragma once

namespace ms {

// The frames of the window designs: the caption stands at the frame's top edge and the border
// runs through the middle of it, so the frame's client area starts right below the caption
// (controls placed 240 twips down stand clear of it). The system's own style puts the caption
// above the border and the border through the first row of options. The same style sets the lines
// of a caption (a label's, an option's) one font height apart, as the designs' platform did, where
// the font's own line spacing is less than its height, and a pixel more where the font is drawn
// smoothed and the caption's room holds them so (LinePitch, Fonts.h); and the menu bar's line
// under its items unbroken on a screen scaled by a fraction. Installed once at program start (and
// by the tests' main), after the application object exists, over the style in use.
void InstallFrameStyle();

}  // namespace ms
