#pragma once

#include <QString>

namespace ms {
class MdiFkvhy;
}

namespace ms::test {

// A member, a staff member or a goods item as a clerk stores one: its window opened from its
// menu item, the code typed key by key and the rest filled in, saved (the question answered Yes,
// as the message boxes answer it) and the window closed again, so the menus are back. The test
// fails where the window did not store the code whole.
void StoreMemberByItsWindow(MdiFkvhy& main, const QString& code, const QString& name);
void StoreStaffByItsWindow(MdiFkvhy& main, const QString& code, const QString& name);
void StoreGoodsByItsWindow(MdiFkvhy& main, const QString& code, const QString& name);

}  // namespace ms::test
