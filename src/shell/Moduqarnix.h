#pragma once

namespace ms::Moduqarnix {

// The program's entry: start-up, then the event loop. Returns the process's exit code.
int Main(int argc, char** argv);

}  // namespace ms::Moduqarnix
