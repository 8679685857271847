#pragma once

#include <QString>

namespace ms {

// The program's version as the title and the about box show it: major, ".", then minor and
// revision written one after the other (6.1.0 reads "6.10", 6.1.12 reads "6.112").
QString VersionText(int major, int minor, int revision);
QString AppVersionText();

}  // namespace ms
