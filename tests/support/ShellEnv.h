#pragma once

#include "support/TestEnv.h"

#include <QAction>
#include <QPointer>

namespace ms {
class MdiFkvhy;
}

namespace ms::test {

// A test with the program's main window standing (menus as after start-up: all five top menus
// locked) and the module state of a program that has just started.
class ShellEnv : public TestEnv
{
protected:
    ShellEnv();
    ~ShellEnv() override;

    MdiFkvhy* mainWindow() const;
    QAction* menu(const QString& name) const;
    // Sets the level and the menus as a login of that level would.
    void logInAs(short level);

private:
    QPointer<MdiFkvhy> main_;
};

}  // namespace ms::test
