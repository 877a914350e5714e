// Any text given as a settings file: applied or refused with a log line,
// never a crash.
#include <cstdint>
#include <string_view>

#include "platform/core/log.h"
#include "platform/io/settings.h"
#include "platform/core/world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (kudak::Log::SetConsoleLevel(kudak::LogLevel::Error), true);
  (void)quiet;
  kudak::World world;
  world.System<kudak::Settings>().LoadText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
  return 0;
}
