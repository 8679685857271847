#pragma once

#include <cstddef>
#include <functional>

namespace ms {

// Lets go of large objects off the window's thread, and gives the memory the program has freed
// back to the system. The allocator keeps freed memory for later use: after a window that showed
// hundreds of thousands of rows closes, that is hundreds of megabytes the program no longer
// needs.
//
// Both wait for the window to be idle: the event loop about to wait for the user, no click or
// key for a moment and nothing handed over meanwhile. Giving memory back holds the allocator for
// as long as it takes (on a busy machine, seconds) and every allocation of the window's thread
// waits for it: a clear, a repaint or a search asked meanwhile would wait with it.

// From this many values (cells, fields) on, what a window lets go of is handed over rather than
// freed on the spot.
inline constexpr std::size_t LargeRelease = 65536;

// Keeps what the program frees for its own later use rather than giving the top of the heap back
// at every large free: a grid refilled with 266 000 rows takes the memory of its last fill again
// instead of having the system map and clear it afresh. ReturnFreedMemory gives it back (every
// window does as it closes), what the threads beside the window freed too: they share the window's
// heap. Called once at start, before any thread starts: a heap a thread took before goes on
// serving threads.
void HoldFreedMemory();

// Runs `drop` (which lets go of what it holds: the typed rows of a grid, its cut texts) on a
// thread of its own once the window is idle, or at the user's next click or key (so that what
// the new action reads can take its memory), after what was handed over before; the caller must
// keep no other reference to it. At most one waits: handing over another sends the waiting one
// on at once, so a window searched and cleared again and again without a pause holds no more
// than that one besides its rows.
void DisposeLater(std::function<void()> drop);

// Gives the freed memory back now, on this thread: every thread's, under HoldFreedMemory.
void ReturnFreedMemory();

// The same once the events now pending have run (the deferred deletions among them) and the
// window is idle, after what was handed to DisposeLater before has been let go; off the window's
// thread. Asked again before then, it is done once.
void ReturnFreedMemoryLater();

// Test and bench seam: hands over what waits for the window to be idle, then waits until
// everything handed over so far is let go (and memory asked back is back); how many times the
// memory has been given back in this run.
void WaitForDisposals();
int FreedMemoryReturns();

}  // namespace ms
