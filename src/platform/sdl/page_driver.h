// A page driven from outside: the browser tests play a scenario on the
// page with its taps delivered as the browser's real touches. The driver
// (the program steering the browser) is asked for each touch phase and
// for each screenshot, and the game waits for it (Busy) before its next
// frame, so a touch comes through the same path a child's finger takes.
// On the desktop, and in a page nobody drives, Driven() is false and the
// rest does nothing.
#pragma once

namespace kudak {

enum class DriverTouchPhase { Down = 0, Move = 1, Up = 2 };

namespace PageDriver {

bool Driven();
// Asks for a touch phase of `finger` at (x, y), each a share of the
// page's width and height from its top-left corner.
void Touch(int finger, DriverTouchPhase phase, float x, float y);
// Asks for what the page shows to be saved as `name`.
void Screenshot(const char* name);
// The scenario has ended with this exit status.
void Done(int status);
// True until the driver has carried out what it was asked.
bool Busy();

}  // namespace PageDriver
}  // namespace kudak
