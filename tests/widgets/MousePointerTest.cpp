/*
 * Checks that setting each pointer shape makes it the current one. It also checks that the shape
 * installs the matching application override cursor (busy or wait), or none for the arrow, and
 * that the registered observer hears every change in order.
 */
#include "widgets/MousePointer.h"

#include <QApplication>
#include <QCursor>

#include <gtest/gtest.h>

#include <vector>

using namespace ms;

namespace {

TEST(Pointer, EachShapeShowsItsOwnCursorAndTheArrowTakesItAway)
{
    std::vector<Pointer> heard;
    ObservePointer([&](Pointer p) { heard.push_back(p); });
    struct Case { Pointer pointer; int cursor; };  // -1: no cursor of the program's own
    const Case cases[] = {
        {Pointer::Hourglass, Qt::BusyCursor},      {Pointer::PlainHourglass, Qt::WaitCursor},
        {Pointer::Hourglass, Qt::BusyCursor},      {Pointer::Arrow, -1},
        {Pointer::PlainHourglass, Qt::WaitCursor}, {Pointer::Arrow, -1},
    };
    for (const Case& c : cases) {
        SetPointer(c.pointer);
        EXPECT_EQ(CurrentPointer(), c.pointer);
        const QCursor* shown = QApplication::overrideCursor();
        // With no override cursor installed the shown shape counts as -1, so each Arrow case
        // expects that the hourglass was taken away.
        EXPECT_EQ(shown ? int(shown->shape()) : -1, c.cursor) << int(c.pointer);
    }
    // Clears the observer before the vector its lambda captures goes out of scope.
    ObservePointer({});
    EXPECT_EQ(heard, (std::vector<Pointer>{Pointer::Hourglass, Pointer::PlainHourglass, Pointer::Hourglass,
                                           Pointer::Arrow, Pointer::PlainHourglass, Pointer::Arrow}));
}

}  // namespace
