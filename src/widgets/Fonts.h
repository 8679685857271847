#pragma once

class QFont;

namespace ms {

// The windows were drawn in 宋体 (SimSun), which this system does not have. AR PL UMing CN, a
// Song face, stands in for it: like SimSun it sets a Chinese character one em wide and a Latin
// letter or digit half an em, 12 pixels high at 9 points, so the columns and boxes measured for
// 宋体 hold what they were measured for. The same face at 9 points is the default font of every
// control that names none, as the system's default was where the windows were drawn. Called once
// at program start (and by the tests' main), after the application object exists. Controls take
// the face through SongFont (Controls.h).
void InstallFontSubstitutes();

// Sets the Song face as 宋体 was drawn on the screens the windows were designed on: from its
// hand-made dot-matrix glyphs, where the face has them for the size the screen draws. They leave
// a blank row and column inside each character's square, as 宋体's did; the smoothed outlines
// fill the square, and lines and neighbours set one font height or width apart touch. Anywhere
// else (another size, slanted, a scaled screen, another face standing in) the font is drawn
// smoothed: drawn unsmoothed, an outline comes out jagged.
//
// Decided against the primary screen, where the main window and so every window of the program
// opens, when the font is set; a font a control is given is decided again as it is set (from
// InstallFontSubstitutes on), as one made from another at another size or slant carries the
// choice made for that one.
void UseDotMatrix(QFont& font);

// The same for a screen that draws `devicePixelRatio` device pixels to a pixel of the windows.
void UseDotMatrix(QFont& font, double devicePixelRatio);

// How far apart the lines of a text in the font stand: one font height where it is drawn from the
// dot matrix, whose glyphs leave a blank row; a pixel more where it is drawn smoothed, as its
// outlines fill the height; the font's own line spacing where that is more.
int LinePitch(const QFont& font);

// How far apart the lines of a caption (a label's, an option's) stand: two blank rows of pixels
// between them, as a single one reads as one block. A font height and a pixel where the font is
// drawn from the dot matrix, whose glyphs keep a blank row; two pixels where it is drawn
// smoothed, its glyphs filling the height; the font's own line spacing where that is more.
int CaptionPitch(const QFont& font);

}  // namespace ms
