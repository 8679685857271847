#include "platform/Fonts.h"

#include <QFont>

namespace ms {

void InstallFontSubstitutes()
{
    QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("AR PL UMing CN"));
}

}  // namespace ms
