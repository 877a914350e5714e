// Draw order. World sprites, vector shapes and world text share one model:
// a sorting layer (by its position in the world's sorting-layer list) and a
// sorting order within it; higher draws later (on top). Hit tests use the
// same key to pick the topmost area under a point.
#pragma once

#include <compare>

namespace kudak {

class Object;

struct SortKey {
  int layer = 0;  // index in the sorting-layer list
  int order = 0;  // sorting order within the layer
  auto operator<=>(const SortKey&) const = default;
};

// Implemented by every component that draws (sprites, shapes, texts,
// animations): the key it draws with.
class SortKeyProvider {
 public:
  virtual ~SortKeyProvider() = default;
  virtual SortKey GetSortKey() const = 0;
};

// The draw key of an object: its own drawing component's, else the first
// found depth-first among its children, else {0, 0}.
SortKey SortKeyOf(const Object& object);

}  // namespace kudak
