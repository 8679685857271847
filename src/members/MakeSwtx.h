#pragma once

namespace ms::Moduqarnix {

// Rebuilds the reminder table of the member contacts due.
void MakeSwtx();

}  // namespace ms::Moduqarnix
