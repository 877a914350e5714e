// Any text read as a pack manifest: a manifest that writes back to one the
// reader accepts, or a clean error.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/pack/pack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto manifest = kudak::ParsePackManifest(std::string_view(reinterpret_cast<const char*>(data), size), &error);
  if (!manifest) return 0;
  if (!kudak::ParsePackManifest(kudak::WritePackManifest(*manifest), &error)) std::abort();
  return 0;
}
