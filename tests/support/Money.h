#pragma once

#include "core/Currency.h"

namespace ms::test {

// Money from its plain text ("1234.5", "-0.01"), for tables of cases.
Currency Money(const char* text);

}  // namespace ms::test
