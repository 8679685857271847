/*
 * Points XDG_CONFIG_HOME at the temporary folder while the object lives, then restores or unsets
 * the saved value.
 */
#include "support/ConfigFolder.h"

#include <QFile>

namespace ms::test {

ConfigFolder::ConfigFolder() : saved_(qgetenv("XDG_CONFIG_HOME"))
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.path()));
}

ConfigFolder::~ConfigFolder()
{
    if (saved_.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved_);
}

}  // namespace ms::test
