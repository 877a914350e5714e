// Any downloaded bytes given to the pack stream hasher, in two pieces:
// hashes or none, never a crash or a hang.
#include <cstdint>

#include "platform/io/pack_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kudak::PackStreamHasher h;
  size_t half = size / 2;
  h.Feed(data, half);
  h.Feed(data + half, size - half);
  (void)h.Hashes();
  return 0;
}
