#pragma once

namespace ms {

// The period's end: the goods issued since the last carry-forward are costed at their item's unit
// cost (the costing base's value over its quantity, down to the cent) and each item's costing base
// restarts from what is on hand. Refused while any item has less than nothing on hand. The main
// window's system menu runs it (MdiFkvhy::XtwhCb_Click); it opens no window.
class CostCarryForward
{
public:
    // Asks, then carries forward with the menus locked and the hourglass, and says how it went.
    // The costing and the rebase of every item are written together or not at all.
    static void Run();
};

}  // namespace ms
