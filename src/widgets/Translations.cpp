/*
 * Finds the toolkit's own zh_CN translation file in Qt's translations folder and installs it into
 * the application once.
 */
#include "widgets/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace ms {

QString ToolkitTranslationsFile()
{
    return QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath)).filePath(QStringLiteral("qtbase_zh_CN.qm"));
}

bool InstallToolkitTranslations()
{
    // Set only after a successful install, so a failed attempt leaves it null and a later call
    // tries again.
    static QTranslator* installed = nullptr;
    if (installed)
        return true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(ToolkitTranslationsFile()) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    installed = translator;
    return true;
}

}  // namespace ms
