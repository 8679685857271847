/*
 * Builds the version text shown in the title and about box from the build's major, minor and patch
 * numbers.
 */
#include "system/ProgramVersion.h"

namespace ms {

QString VersionText(int major, int minor, int revision)
{
    return QString::number(major) + u'.' + QString::number(minor) + QString::number(revision);
}

QString AppVersionText()
{
    return VersionText(MEMBERSTORE_VERSION_MAJOR, MEMBERSTORE_VERSION_MINOR, MEMBERSTORE_VERSION_PATCH);
}

}  // namespace ms
