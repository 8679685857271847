#pragma once

#include <functional>

namespace ms {

// Lets go of large objects off the window's thread, and gives the memory the program has freed
// back to the system. The allocator keeps freed memory for later use: after a window that showed
// hundreds of thousands of rows closes, that is hundreds of megabytes the program no longer
// needs.

// Keeps what the program frees for its own later use rather than giving the top of the heap back
// at every large free: a grid refilled with 266 000 rows takes the memory of its last fill again
// instead of having the system map and clear it afresh. ReturnFreedMemory gives it back (every
// window does as it closes). Called once at start.
void HoldFreedMemory();

// Runs `drop` (which lets go of what it holds: the typed rows of a grid) on a thread of its own,
// after what was handed over before; the caller must keep no other reference to it.
void DisposeLater(std::function<void()> drop);

// Gives the freed memory back now, on this thread.
void ReturnFreedMemory();

// The same once the events now pending have run (the deferred deletions among them) and what
// was handed to DisposeLater before has been let go.
void ReturnFreedMemoryLater();

// Test and bench seam: waits until everything handed over so far is let go (and memory asked
// back is back); how many times the memory has been given back in this run.
void WaitForDisposals();
int FreedMemoryReturns();

}  // namespace ms
