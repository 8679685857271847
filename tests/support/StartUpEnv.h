#pragma once

#include "store/dao/Database.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QString>

#include <vector>

namespace ms {
class MdiFkvhy;
}

namespace ms::test {

// A test that starts the program as it starts for real (Moduqarnix::StartUp): its own drives,
// key and lock, and afterwards every window the run made taken down again.
class StartUpEnv : public TestEnv
{
protected:
    StartUpEnv();
    ~StartUpEnv() override;

    // Runs the start-up; false when the program ended during it.
    bool startUp();
    // Takes down every window of the run and forgets its state, as if the program had ended
    // (the database file stays).
    void shutDown();

    // The database file made as a first start makes it, without starting.
    void makeDatabase();
    dao::Database open() const;
    void addUser(const QString& name, const QString& storedPassword, int level);
    void addShop(const QString& name, const dao::Value& taxNumber);

    MdiFkvhy* mainWindow() const;
    QAction* menu(const QString& name) const;
    // Zldl, Zlfd, Xtwh, Xtsm, XExit: available or not.
    std::vector<bool> topMenus() const;
};

}  // namespace ms::test
