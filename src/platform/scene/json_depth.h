// How deep JSON text nests, measured in one pass over its bytes without
// parsing it, so a document can be refused before a parser or a loader
// that walks it recursively ever sees it. Text may arrive in pieces (a
// pack entry as it is read). Malformed text is left to the parser; only
// brackets outside strings count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kudak {

class JsonDepth {
 public:
  void Feed(const uint8_t* data, size_t size);
  void Feed(std::string_view text) { Feed(reinterpret_cast<const uint8_t*>(text.data()), text.size()); }
  // The deepest nesting of objects and lists seen so far: 0 for a bare
  // value, 1 for "[]", 2 for "[{}]".
  int deepest() const { return deepest_; }

 private:
  int depth_ = 0;
  int deepest_ = 0;
  bool inString_ = false;
  bool escaped_ = false;
};

}  // namespace kudak
