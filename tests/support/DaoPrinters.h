#pragma once

// Readable layer values in failure messages.

#include "store/dao/Value.h"

#include <ostream>

namespace ms::dao {
inline void PrintTo(const Value& v, std::ostream* os) { *os << v.debugString().toStdString(); }
}  // namespace ms::dao
