// Any bytes given to the settings reader: it must return a record or
// nothing, never crash, and a record it returns must encode back to a file
// it reads the same way.
#include <cstdint>
#include <cstdlib>

#include "kit/saved_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto d = kudak::DecodeSavedData(data, size);
  if (d) {
    auto again = kudak::DecodeSavedData(kudak::EncodeSavedData(*d));
    if (!again || !(*again == *d)) std::abort();
  }
  return 0;
}
