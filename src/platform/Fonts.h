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
// hand-made dot-matrix glyphs, at the sizes the face has them (11 to 16 pixels: 9, 10.5 and 12
// points). They leave a blank row and column inside each character's square, as 宋体's did; the
// smoothed outlines fill the square, and lines and neighbours set one font height or width apart
// touch.
void UseDotMatrix(QFont& font);

}  // namespace ms
