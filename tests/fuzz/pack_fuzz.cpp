// Any bytes opened as a pack: a clean refusal or a loaded pack whose files
// read back, never a crash or a leak.
#include <cstdint>

#include "platform/scene/asset.h"
#include "platform/core/log.h"
#include "platform/pack/pack.h"
#include "platform/io/settings.h"
#include "platform/core/world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (kudak::Log::SetConsoleLevel(kudak::LogLevel::Error), true);
  (void)quiet;
  kudak::World world;
  kudak::Packs& packs = world.System<kudak::Packs>();
  kudak::PackLimits& limits = world.System<kudak::Settings>().packs;
  limits.maxPackBytes = 1 << 20;
  // Small, so the fuzzer meets each limit's refusal too.
  limits.maxEntries = 64;
  limits.scene.maxBytes = 64 << 10;
  limits.scene.maxDepth = 16;
  kudak::PackHandle pack = packs.OpenBytes(kudak::Files::Bytes(data, data + size), "fuzz.pack");
  if (!pack) return 0;
  for (const std::string& scene : pack.ScenePaths()) (void)pack.assets()->Read(scene);
  pack.Unload();
  return 0;
}
