#include "platform/sdl/detail/shelf_packer.h"

namespace kudak::detail {

std::optional<std::pair<int, int>> ShelfPacker::Insert(int w, int h) {
  if (w <= 0 || h <= 0 || w > size_ || h > size_) return std::nullopt;
  // The lowest shelf that fits without wasting more than a third of its height.
  Shelf* best = nullptr;
  for (Shelf& s : shelves_)
    if (s.height >= h && s.height * 2 <= h * 3 && s.x + w <= size_ && (!best || s.height < best->height)) best = &s;
  if (!best && top_ + h <= size_) {
    shelves_.push_back({top_, h, 0});
    top_ += h;
    best = &shelves_.back();
  }
  if (!best)  // no room for a new shelf: any that fits
    for (Shelf& s : shelves_)
      if (s.height >= h && s.x + w <= size_ && (!best || s.height < best->height)) best = &s;
  if (!best) return std::nullopt;
  std::pair<int, int> at{best->x, best->y};
  best->x += w;
  return at;
}

}  // namespace kudak::detail
