/*
 * A fixture that starts the program through Moduqarnix::StartUp, takes it down again, and prepares
 * its database directly. The constructor and shutDown both reset the module state, the login
 * attempt count and the mouse pointer, so each test begins the same way. The database helpers open
 * the file through OpenDb and insert rows with FailOnError, and the menu helpers look controls up
 * on the main window instance.
 */
#include "support/StartUpEnv.h"

#include "app/MdiFkvhy.h"
#include "app/Moduqarnix.h"
#include "app/frmLogin.h"
#include "forms/Form.h"
#include "forms/LoginState.h"
#include "store/DbAccess.h"
#include "store/Schema.h"
#include "support/Ui.h"
#include "widgets/MousePointer.h"

#include <QDir>

namespace ms::test {

StartUpEnv::StartUpEnv()
{
    // These are cleared before each test as well as after it, so no state from an earlier start-up
    // or login attempt carries over.
    Moduqarnix::ResetState();
    frmLogin::resetAttemptCount();
    SetPointer(Pointer::Arrow);
}

StartUpEnv::~StartUpEnv()
{
    shutDown();
    SetCreateDbStepHook({});
}

bool StartUpEnv::startUp() { return Moduqarnix::StartUp(); }

void StartUpEnv::shutDown()
{
    // Form frames go first, and their deferred deletions run before the main window is deleted;
    // the second settle runs whatever deleting the main window posted.
    for (Form* f : Form::loadedForms())
        delete f->frameWidget();
    settle();
    delete MdiFkvhy::instance();
    settle();
    Moduqarnix::ResetState();
    frmLogin::resetAttemptCount();
    SetPointer(Pointer::Arrow);
}

void StartUpEnv::makeDatabase()
{
    // Makes the kvdata folder under drive C, if it is missing, before CreateDb runs.
    QDir(driveC()).mkpath(QStringLiteral("kvdata"));
    CreateDb();
}

dao::Database StartUpEnv::open() const { return OpenDb(); }

void StartUpEnv::addUser(const QString& name, const QString& storedPassword, int level)
{
    dao::Database db = open();
    // The insert has no column list and three values, so the table's columns must be name, stored
    // password and level, in that order.
    db.execute(QStringLiteral("insert into usepa values (?, ?, ?)"),
               {name, storedPassword, dao::Value::integer(level)}, dao::ExecOption::FailOnError);
}

void StartUpEnv::addShop(const QString& name, const dao::Value& taxNumber)
{
    dao::Database db = open();
    db.execute(QStringLiteral("insert into uselz (kv000, kv001) values (?, ?)"), {name, taxNumber},
               dao::ExecOption::FailOnError);
}

MdiFkvhy* StartUpEnv::mainWindow() const { return MdiFkvhy::instance(); }

QAction* StartUpEnv::menu(const QString& name) const
{
    // There is no main window before start-up or after shutDown; either way the test gets a
    // failure and a null action.
    QAction* a = mainWindow() ? mainWindow()->menuControl(name) : nullptr;
    if (!a)
        ADD_FAILURE() << "no menu control " << name.toStdString();
    return a;
}

std::vector<bool> StartUpEnv::topMenus() const
{
    std::vector<bool> state;
    for (const char* name : {"Zldl", "Zlfd", "Xtwh", "Xtsm", "XExit"})
        state.push_back(menu(QString::fromLatin1(name))->isEnabled());
    return state;
}

}  // namespace ms::test
