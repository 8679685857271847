#pragma once

#include <QString>

namespace ms::test {

// Stamps the file (a link itself, not what it names) as last written an hour ago, as by a run
// that ended before this one started. False when the system refuses.
bool MakeStale(const QString& path);

// While it lives, the sweeps take this process to have started an hour from now, as when the
// clock was set back an hour after the start: every file this run writes looks older than it.
class ClockSetBack
{
public:
    ClockSetBack();
    ~ClockSetBack();
    ClockSetBack(const ClockSetBack&) = delete;
    ClockSetBack& operator=(const ClockSetBack&) = delete;
};

}  // namespace ms::test
