#pragma once

#include <QByteArray>
#include <QTemporaryDir>

namespace ms::test {

// The user's configuration folder (where the key file lives) moved to a folder of the test's
// own, and put back when the test ends.
class ConfigFolder
{
public:
    ConfigFolder();
    ~ConfigFolder();
    ConfigFolder(const ConfigFolder&) = delete;
    ConfigFolder& operator=(const ConfigFolder&) = delete;

    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QByteArray saved_;
};

}  // namespace ms::test
