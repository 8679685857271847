#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace ms::test {

// A zip package made in a test: parts in the order they were added, each deflated or stored.
class ZipPackage
{
public:
    void add(const QString& name, const QByteArray& content, bool stored = false);
    // Replaces the content of a part that was added (or adds it).
    void replace(const QString& name, const QByteArray& content);
    void remove(const QString& name);
    QByteArray part(const QString& name) const;
    // The names of the parts, in their order.
    QStringList names() const;

    // Writes the package; false when the file could not be written.
    bool write(const QString& path) const;

private:
    struct Part
    {
        QString name;
        QByteArray content;
        bool stored = false;
    };
    std::vector<Part> parts_;
};

}  // namespace ms::test
