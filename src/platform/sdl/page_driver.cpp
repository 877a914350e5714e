#include "platform/sdl/page_driver.h"

// The browser build has its own (platform/web/page_driver.cpp).
#ifndef __EMSCRIPTEN__
namespace kudak::PageDriver {

bool Driven() { return false; }
void Touch(int, DriverTouchPhase, float, float) {}
void Screenshot(const char*) {}
void Done(int) {}
bool Busy() { return false; }

}  // namespace kudak::PageDriver
#endif
