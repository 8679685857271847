#pragma once

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace ms::test {

// Writes a compound file (the container of .xls workbooks) with streams in its root storage,
// 512-byte sectors; streams under 4096 bytes go into the mini stream, as real files keep them.
class CompoundFileWriter
{
public:
    void addStream(const QString& name, const QByteArray& data) { streams_.emplace_back(name, data); }
    QByteArray bytes() const;

private:
    std::vector<std::pair<QString, QByteArray>> streams_;
};

}  // namespace ms::test
