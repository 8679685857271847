#pragma once

#include "core/Values.h"

#include <QString>
#include <QStringView>

namespace ms {

// A contact's state (kh04.lxjg) as every window reads it: not yet contacted where it is "1", blanks
// around it aside, contacted whatever else it holds (the contact log writes "1" and "2"; a file may
// hold any text of the column's size). As the reminder table keeps it ("1" or "2"), as the lists
// show it, and the condition of a statement that the column holds a state contacted or not, over
// one parameter, to which NotYetContacted is bound.
inline const QString NotYetContacted = QStringLiteral("1");
inline QString ContactState(QStringView stored)
{
    return Trim(stored) == NotYetContacted ? NotYetContacted : QStringLiteral("2");
}
inline QString ContactStateShown(QStringView stored)
{
    return ContactState(stored) == NotYetContacted ? QStringLiteral("未联系") : QStringLiteral("已联系");
}
inline QString ContactStateCondition(const QString& column, bool contacted)
{
    return QStringLiteral("Trim(%1) %2 ?").arg(column, contacted ? QStringLiteral("<>") : QStringLiteral("="));
}

}  // namespace ms
