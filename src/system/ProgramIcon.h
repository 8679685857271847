#pragma once

#include <QIcon>
#include <QPixmap>

namespace ms {

// The program's picture, drawn rather than shipped: a member card with a silhouette. The about
// box shows it; the windows carry it as their icon.
QPixmap ProgramPicture();
QIcon ProgramIcon();

}  // namespace ms
