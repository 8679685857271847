/*
 * Shows a database error in a box with an empty title and DbErrorText's text.
 */
#include "forms/DbErrorBox.h"

#include "widgets/MsgBox.h"

namespace ms {

void ShowDbError(int number, const QString& description, DbErrorBox variant)
{
    // Only variant C drops the information icon.
    const int style = variant == DbErrorBox::C ? mb::OkOnly : mb::Information;
    MsgBox(DbErrorText(number, description, variant), style, QString());
}

void ShowDbError(const RuntimeError& error, DbErrorBox variant)
{
    ShowDbError(error.number(), error.description(), variant);
}

}  // namespace ms
