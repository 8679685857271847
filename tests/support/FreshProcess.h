#pragma once

namespace ms::test {

// The program settles its allocator (HoldFreedMemory) before any thread starts, so that every
// thread shares the one heap whose freed memory goes back to the system. A test of that runs
// under the same: here while no thread has yet taken a heap of its own (as in a process that
// runs this test alone, as CTest runs each), else in a process of its own (this test program run
// again for this test alone), whose failures fail this test. True where the test is to go on here.
bool RunsAsTheProgramStarts();

}  // namespace ms::test
