// The driven page's half: the driver's hooks are Module.kudakDriver,
// which shell/driver.js sets only when the program steering the browser
// asked for it before the page loaded.
#include <emscripten.h>

#include "platform/sdl/page_driver.h"

namespace kudak {
namespace {

EM_JS(int, kudak_driver_present, (), { return Module.kudakDriver ? 1 : 0; });
EM_JS(void, kudak_driver_touch, (int finger, int phase, float x, float y),
      { Module.kudakDriver.touch(finger, phase, x, y); });
EM_JS(void, kudak_driver_screenshot, (const char* name), { Module.kudakDriver.screenshot(UTF8ToString(name)); });
EM_JS(void, kudak_driver_done, (int status), { Module.kudakDriver.done(status); });
EM_JS(int, kudak_driver_busy, (), { return Module.kudakDriver.busy() ? 1 : 0; });

}  // namespace

bool PageDriver::Driven() {
  static const bool driven = kudak_driver_present() != 0;
  return driven;
}

void PageDriver::Touch(int finger, DriverTouchPhase phase, float x, float y) {
  if (Driven()) kudak_driver_touch(finger, static_cast<int>(phase), x, y);
}

void PageDriver::Screenshot(const char* name) {
  if (Driven()) kudak_driver_screenshot(name);
}

void PageDriver::Done(int status) {
  if (Driven()) kudak_driver_done(status);
}

bool PageDriver::Busy() { return Driven() && kudak_driver_busy() != 0; }

}  // namespace kudak
