// Shelf packing for texture atlas pages: rectangles are placed left to
// right on shelves stacked top to bottom. Nothing is freed one by one; a
// page is emptied whole once nothing on it is used.
#pragma once

#include <optional>
#include <utility>
#include <vector>

namespace kudak::detail {

class ShelfPacker {
 public:
  explicit ShelfPacker(int size) : size_(size) {}

  // The top-left corner for a w x h rectangle; nothing when it does not fit.
  std::optional<std::pair<int, int>> Insert(int w, int h);
  void Clear() {
    shelves_.clear();
    top_ = 0;
  }
  int size() const { return size_; }

 private:
  struct Shelf {
    int y, height, x;
  };
  std::vector<Shelf> shelves_;
  int size_;
  int top_ = 0;
};

}  // namespace kudak::detail
