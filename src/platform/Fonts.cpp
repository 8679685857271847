#include "platform/Fonts.h"

#include "platform/Twips.h"

#include <QApplication>
#include <QFont>

#include <cmath>

namespace ms {

namespace {
const QString SongFace = QStringLiteral("AR PL UMing CN");
}

void InstallFontSubstitutes()
{
    QFont::insertSubstitution(QStringLiteral("宋体"), SongFace);
    // The controls that name no font of their own (labels, frames, options, check boxes) were
    // measured in the system's default of the designs' platform, the Song face at 9 points: two
    // lines of a wrapped caption in 375 twips, an option 240 twips below its frame's caption.
    // The default face here sets taller lines and cuts them.
    QFont face(SongFace);
    face.setPointSizeF(9);
    UseDotMatrix(face);
    QApplication::setFont(face);
}

void UseDotMatrix(QFont& font)
{
    const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * ScreenDpi() / 72.0;
    const bool drawn = pixels >= 11 && pixels <= 16 && pixels == std::round(pixels);
    font.setStyleStrategy(drawn ? QFont::NoAntialias : QFont::PreferDefault);
}

}  // namespace ms
