#pragma once

#include <QFont>

namespace ms {

// The windows were drawn in 宋体 (SimSun), which this system does not have. AR PL UMing CN, a
// Song face, stands in for it: like SimSun it sets a Chinese character one em wide and a Latin
// letter or digit half an em, 12 pixels high at 9 points, so the columns and boxes measured for
// 宋体 hold what they were measured for. Called once at program start (and by the tests' main),
// after the application object exists.
void InstallFontSubstitutes();

// 宋体 at the given size (9 points, the size the windows' controls were drawn with).
QFont SongFont(double points = 9);

}  // namespace ms
