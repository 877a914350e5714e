// Decoding a picture for upload: straight into an ARGB8888 surface, and,
// when the picture is larger than needed, shrunk while it is decoded (a
// PNG row by row), so a big background never sits in memory at full size.
// PNGs go through libpng, JPEGs through SDL_image; other formats are
// refused.
#pragma once

#include <functional>
#include <string>

#include "platform/files.h"

struct SDL_Surface;

namespace kudak {

struct DecodedPicture {
  SDL_Surface* surface = nullptr;  // the caller frees it; nullptr on failure
  int width = 0, height = 0;       // as stored
  bool shrunk = false;
  bool opaque = false;             // every pixel's alpha is full
  std::string error;               // why there is no surface
};

// `scaleFor(width, height)`, asked once the stored size is known, gives the
// part of it wanted: below 1 the picture is shrunk to ceil(size * scale)
// each way (at least 1 pixel). Never throws; a damaged file gives an error.
DecodedPicture DecodePicture(const Files::Bytes& bytes, const std::function<double(int, int)>& scaleFor);

}  // namespace kudak
