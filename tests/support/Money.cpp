#include "support/Money.h"

#include <QString>

namespace ms::test {

// The text must parse, because the parse result is dereferenced directly.
Currency Money(const char* text) { return *Currency::parse(QString::fromUtf8(text)); }

}  // namespace ms::test
