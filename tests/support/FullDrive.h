#pragma once

#include <QString>

namespace ms::test {

// A drive that fills up at a chosen moment, as the engine meets it: while it lives it is the
// engine's way to every file, and once fill() is called a write that would make a file of the
// folder longer than the room left allows fails with "disk full", as a full drive's does; the
// shared memory of a file in WAL mode (its -shm) grows from the same room. Writes within a file's
// length still go through, and the files of other folders are not touched.
class FullDrive
{
public:
    explicit FullDrive(const QString& folder);
    ~FullDrive();
    FullDrive(const FullDrive&) = delete;
    FullDrive& operator=(const FullDrive&) = delete;

    // From now on the drive has `room` bytes left: a file that grows takes from it, one that is
    // deleted or cut shorter gives back.
    void fill(long long room = 0);
    // How many writes it refused.
    int refused() const;
    // The room left, as the system would tell it (no bound before fill()).
    long long room() const;
};

}  // namespace ms::test
