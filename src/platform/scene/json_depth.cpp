/*
 * Tracks bracket depth and string state across calls, so a string or escape split between two
 * pieces still reads correctly; a stray closing bracket cannot take depth below zero.
 */
#include "platform/scene/json_depth.h"

namespace kudak {

void JsonDepth::Feed(const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const uint8_t c = p[i];
    if (inString_) {
      if (escaped_) escaped_ = false;
      else if (c == '\\') escaped_ = true;
      else if (c == '"') inString_ = false;
      continue;
    }
    if (c == '"') {
      inString_ = true;
    } else if (c == '{' || c == '[') {
      if (++depth_ > deepest_) deepest_ = depth_;
    } else if ((c == '}' || c == ']') && depth_ > 0) {
      --depth_;
    }
  }
}

}  // namespace kudak
