#pragma once

#include "app/MdiFkvhy.h"
#include "forms/Form.h"
#include "store/dao/Database.h"
#include "support/ShellEnv.h"
#include "support/Ui.h"

#include <QStringList>

namespace ms::test {

// The main window standing (ShellEnv) over a freshly created, empty database file, with the few
// helpers most window tests need to put rows in and read them back.
class ShellDbEnv : public ShellEnv
{
protected:
    ShellDbEnv();

    // Opens the file as an action does (OpenDb).
    dao::Database open() const;
    QString dbPath() const;

    // A row given by its values in the table's column order.
    void insertRow(const QString& table, const dao::Params& values);
    long long rows(const QString& table) const;
    // A kh00 row with every required column filled; status "1" active, "2" cancelled.
    void addMember(const QString& code, const QString& name, const QString& status = QStringLiteral("1"));
    // The saved queries of the file, in the order they were stored.
    QStringList savedQueries() const;
    // Makes the next action's open fail (the file is gone).
    void removeDatabase();

    // Opens a window from its menu item; the boxes of its loading are forgotten.
    template <class W>
    W* openFromMenu(const char* item)
    {
        EXPECT_TRUE(trigger(menu(QString::fromLatin1(item))));
        settle();
        boxes.clear();
        return Form::instance<W>();
    }

    // Every value of the record found by the index keys, as text ("<null>" for Null, dates as
    // "yyyy-mm-dd"); empty when there is none.
    QStringList recordTexts(const QString& table, const QString& index, const dao::Params& keys) const;
};

}  // namespace ms::test
