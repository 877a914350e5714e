// Small picture fixtures for the desktop tests: an RGBA image of a given
// size whose pixels a function paints, to be saved as a PNG and loaded as
// an asset.
#pragma once

#include <cstdint>

#include "platform/sdl/image.h"

namespace kudak::test {

// `paint(x, y, rgba)` sets each pixel, which starts as transparent black;
// y counts from the top.
template <class Paint>
RgbaImage MakePicture(int width, int height, Paint paint) {
  RgbaImage img;
  img.width = width;
  img.height = height;
  img.pixels.assign(static_cast<size_t>(width) * height * 4, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) paint(x, y, img.At(x, y));
  return img;
}

}  // namespace kudak::test
