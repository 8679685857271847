#pragma once

// The program's start-up: one copy, drive d:\, the data folder and its file, the main window
// and the splash. The state every window shares is in forms/LoginState.
namespace ms::Moduqarnix {

// The program's entry: start-up, then the event loop. Returns the process's exit code.
int Main(int argc, char** argv);

// The start-up without the event loop: single copy, drive d:\, the data folder and the file,
// the main window and the splash. False when the program ended during it.
bool StartUp();

// Ends the program when drive d:\ does not exist.
void CheckDrive();

}  // namespace ms::Moduqarnix
