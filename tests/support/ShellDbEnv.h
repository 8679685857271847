#pragma once

#include "shell/MdiFkvhy.h"
#include "store/dao/Database.h"
#include "support/DaoPrinters.h"
#include "support/ShellEnv.h"

namespace ms::test {

// The main window standing (ShellEnv) over a freshly created, empty database file.
class ShellDbEnv : public ShellEnv
{
protected:
    ShellDbEnv();

    // Opens the file as an action does (OpenDb).
    dao::Database open() const;
    QString dbPath() const;
};

}  // namespace ms::test
