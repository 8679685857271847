#pragma once

#include <QString>

namespace ms::test {

// Stamps the file (a link itself, not what it names) as last written an hour ago, as by a run
// that ended before this one started. False when the system refuses.
bool MakeStale(const QString& path);

}  // namespace ms::test
