/*
 * Resets the module state and pointer before building and showing the main window and locking its
 * menus. Teardown deletes each loaded form's frame, then the window, and resets the state again.
 */
#include "support/ShellEnv.h"

#include "app/MdiFkvhy.h"
#include "forms/Form.h"
#include "forms/LoginState.h"
#include "support/Ui.h"
#include "widgets/MousePointer.h"

#include <QAction>

namespace ms::test {

ShellEnv::ShellEnv()
{
    Moduqarnix::ResetState();
    SetPointer(Pointer::Arrow);
    main_ = new MdiFkvhy();
    main_->show();
    Moduqarnix::MenuLock();
}

ShellEnv::~ShellEnv()
{
    for (Form* f : Form::loadedForms())
        delete f->frameWidget();
    delete main_.data();
    settle();
    Moduqarnix::ResetState();
    SetPointer(Pointer::Arrow);
}

MdiFkvhy* ShellEnv::mainWindow() const { return main_.data(); }

QAction* ShellEnv::menu(const QString& name) const
{
    // main_ is a QPointer, so a deleted window yields null here. A missing control is recorded as
    // a failure without stopping the test, and null is returned.
    QAction* a = main_ ? main_->menuControl(name) : nullptr;
    if (!a)
        ADD_FAILURE() << "no menu control " << name.toStdString();
    return a;
}

void ShellEnv::logInAs(short level)
{
    Moduqarnix::UserLevel = level;
    Moduqarnix::MenuByLevel();
}

}  // namespace ms::test
