/*
 * Writes a finished digest as lowercase hex, high half of each byte first, so 0xa7 becomes "a7".
 */
#include "platform/io/detail/sha256.h"

namespace kudak::detail {

std::string Sha256::FinishHex() {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (uint8_t b : Finish()) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

std::string Sha256Hex(const void* data, size_t size) {
  Sha256 h;
  h.Update(data, size);
  return h.FinishHex();
}

}  // namespace kudak::detail
