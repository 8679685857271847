#include "app/Moduqarnix.h"
#include "support/StartUpEnv.h"
#include "widgets/Translations.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

namespace ms::test {
namespace {

using ToolkitTextsTest = StartUpEnv;

bool hasChinese(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff; });
}

// A text box's context menu and the file dialogs come from the toolkit: after the start-up they
// speak Chinese too, under any locale (the tests run under the C locale).
TEST_F(ToolkitTextsTest, AfterTheStartUpTheToolkitsOwnTextsAreChinese)
{
    if (!QFile::exists(ToolkitTranslationsFile()))
        GTEST_SKIP() << ToolkitTranslationsFile().toStdString()
                     << " is not installed (Debian: qt6-translations-l10n, see scripts/deps.sh)";
    startUp();
    QLineEdit box;
    box.setText(QStringLiteral("会员"));
    const std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    QStringList texts;
    for (const QAction* a : menu->actions())
        if (!a->isSeparator())
            texts << a->text();
    ASSERT_FALSE(texts.isEmpty());
    for (const QString& text : texts)
        EXPECT_TRUE(hasChinese(text)) << text.toStdString();
    EXPECT_TRUE(hasChinese(QCoreApplication::translate("QFileDialog", "File &name:")));
}

}  // namespace
}  // namespace ms::test
