#pragma once

#include "members/PersonEntryForm.h"
#include "support/ShellDbEnv.h"

#include <QPoint>
#include <QString>
#include <QStringList>

namespace ms::test {

// The main window over a freshly created database, logged in as an administrator, with one of
// the person windows opened from its menu item.
class PersonWindowEnv : public ShellDbEnv
{
protected:
    PersonWindowEnv();

    // Opens the window from the menu; the boxes of its loading are forgotten.
    template <class W>
    W* openFromMenu(const char* item)
    {
        w = ShellDbEnv::openFromMenu<W>(item);
        return static_cast<W*>(w);
    }

    // The record of that code, or an empty recordset (noMatch) when there is none.
    dao::Recordset find(const QString& table, const QString& index, const QString& code);
    // Every value of the row as text (Null as "<null>"), dates as "yyyy-mm-dd".
    QStringList texts(const QString& table, const QString& index, const QString& code);

    QWidget* focused() const;
    QStringList listNames() const;
    // Clicks the list entry with that text (the n-th one of that text).
    void clickName(const QString& name, int occurrence = 0);
    // A mouse move without a button over the widget at pos.
    static void moveMouse(QWidget* target, QPoint pos);
    // A point of the window where none of its controls is.
    QPoint backgroundPoint() const;
    // The selection of a box as (start, length).
    static std::pair<int, int> selection(const QWidget* box);
    // Asks Yes and clicks the button.
    void clickYes(QAbstractButton* button);

    PersonEntryForm* w = nullptr;

};

}  // namespace ms::test
