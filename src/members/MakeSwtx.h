#pragma once

namespace ms::Moduqarnix {

// Rebuilds the reminder table of the member contacts due, showing its failures. False when it
// failed, at the drop or after it: the table then holds the last rebuild's rows, none, or is
// missing, and is not to be counted as today's.
bool MakeSwtx();

}  // namespace ms::Moduqarnix
