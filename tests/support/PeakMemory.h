#pragma once

// What the process holds in memory, for the tests and the benches that bound or measure it.

#include <QByteArray>
#include <QFile>

#include <functional>
#include <stdexcept>

#include <malloc.h>

namespace ms::test {

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when there is none.
inline long StatusKb(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The resident size now, in MB.
inline double ResidentMb() { return double(StatusKb("VmRSS")) / 1024; }

// The most memory the process held while the work ran above what it held before, in kB: its peak
// resident size reset before the work (/proc/self/clear_refs), what it had freed given back first.
inline long PeakKbDuring(const std::function<void()>& work)
{
    ::malloc_trim(0);
    {
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        if (!reset.open(QIODevice::WriteOnly) || reset.write("5") != 1)
            throw std::runtime_error("the peak of memory cannot be reset (/proc/self/clear_refs)");
    }
    const long before = StatusKb("VmRSS");
    work();
    return StatusKb("VmHWM") - before;
}

}  // namespace ms::test
