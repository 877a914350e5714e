// Any text given to the scene loader: a clean error or a scene, never a
// crash or a leak.
#include <cstdint>
#include <string>

#include "platform/builtin_components.h"
#include "platform/scene/asset_library.h"
#include "platform/core/log.h"
#include "platform/scene/scene_file.h"
#include "platform/core/world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (kudak::Log::SetConsoleLevel(kudak::LogLevel::Error), true);
  (void)quiet;
  kudak::World world;
  kudak::RegisterBuiltinComponents(world);
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto doc = kudak::ParseScene(text, "fuzz.scene", &error);
  if (!doc) return 0;
  world.BeginBatch();
  kudak::InstantiateScene(world, *doc, world.System<kudak::AssetLibrary>().builtin(), &error);
  world.EndBatch();
  world.Step();
  return 0;
}
