#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace ms {

// The program's picture, drawn rather than shipped: a member card with a silhouette. The about
// box shows it; the windows carry it as their icon.
QPixmap ProgramPicture();
// The same picture drawn at pixels × pixels (the desktop's icon sizes); needs no screen.
QImage ProgramPicture(int pixels);
QIcon ProgramIcon();

}  // namespace ms
