#pragma once

namespace ms::Moduqarnix {

// Rebuilds the reminder table of the member contacts due, showing its failures. False when the old
// table could not be dropped: its rows are the last rebuild's, not to be counted as today's.
bool MakeSwtx();

}  // namespace ms::Moduqarnix
