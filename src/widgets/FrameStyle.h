#pragma once

class QFont;
class QRect;
class QString;

namespace ms {

// The frames of the window designs: the caption stands at the frame's top edge and the border
// runs through the middle of it, so the frame's client area starts right below the caption
// (controls placed 240 twips down stand clear of it). The system's own style puts the caption
// above the border and the border through the first row of options. The same style sets the lines
// of a caption (a label's, an option's) a caption pitch apart (CaptionPitch, Fonts.h) where its
// room holds them so, else one font height apart as the designs' platform did; and on a screen
// scaled by a fraction the menu bar's line under its items unbroken, and every frame (a list's, a
// memo's, a grid's, a boxed label's, a frame's border) whole, each edge of it on the first or last
// device pixels its control may paint. Installed once at program start (and by the tests' main),
// after the application object exists, over the style in use.
void InstallFrameStyle();

// The height the caption's lines take set a caption pitch apart, wrapped at the room's width where
// `flags` say so (the flags of QStyle::drawItemText); 0 for a caption the toolkit sets itself (one
// line, a mnemonic).
int CaptionLinesHeight(const QFont& font, const QRect& room, int flags, const QString& text);

}  // namespace ms
