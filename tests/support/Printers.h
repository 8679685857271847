/*
 * Gives googletest readable output for money, strings and dates when an expectation fails. Strings
 * are quoted and dates use ISO form.
 */
#pragma once

// Readable values in failure messages.

#include "core/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <ostream>

namespace ms {
inline void PrintTo(Currency c, std::ostream* os) { *os << c.toString().toStdString(); }
}  // namespace ms

// These Qt types live in Qt's namespace, so their printers must sit there too for
// argument-dependent lookup to find them.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QDate& d, std::ostream* os) { *os << d.toString(Qt::ISODate).toStdString(); }
inline void PrintTo(const QDateTime& d, std::ostream* os) { *os << d.toString(Qt::ISODate).toStdString(); }
QT_END_NAMESPACE
