#include <gtest/gtest.h>

#include "support/Screens.h"
#include "support/Ui.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace ms::test {

void SaveScreenshot(QWidget* window, const QString& name)
{
    settle();
    const QPixmap shot = window->grab();
    EXPECT_FALSE(shot.isNull());
    const QString dir = qEnvironmentVariable("MEMBERSTORE_SCREENS");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    EXPECT_TRUE(shot.save(QDir(dir).filePath(name + QStringLiteral(".png"))));
}

}  // namespace ms::test
