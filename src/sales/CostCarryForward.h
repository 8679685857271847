#pragma once

namespace ms {

namespace dao {
class Database;
}

// The period's end: the goods issued since the last carry-forward are costed at their item's unit
// cost (the costing base's value over its quantity, down to the cent) and each item's costing base
// restarts from what is on hand. Refused while any item has less than nothing on hand. The main
// window's system menu runs it (MdiFkvhy::XtwhCb_Click); it opens no window.
class CostCarryForward
{
public:
    // Asks, then carries forward with the menus locked and the hourglass, and says how it went.
    static void Run();

    // The work itself on the opened database, its saved queries purged: the check for negative
    // stock (saved query "000"), the items to rebase ("0000") and, when there are any, their
    // costing and rebase, written together or not at all. False when refused.
    static bool CarryForward(dao::Database& db);
};

}  // namespace ms
