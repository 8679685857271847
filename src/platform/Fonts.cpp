#include "platform/Fonts.h"

namespace ms {

void InstallFontSubstitutes()
{
    QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("AR PL UMing CN"));
}

QFont SongFont(double points)
{
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(points);
    return font;
}

}  // namespace ms
