// Decoding a picture for upload, row by row at the size it is wanted: a
// picture larger than needed is shrunk while it is decoded (a PNG a row at
// a time), so a big background never sits in memory at full size, and the
// rows can go straight into a texture. PNGs go through libpng, JPEGs
// through SDL_image; other formats are refused.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/io/files.h"

struct SDL_Surface;

namespace kudak {

// `scaleFor(width, height)`, asked once the stored size is known, gives the
// part of it wanted: below 1 the picture is shrunk to ceil(size * scale)
// each way (at least 1 pixel).
using PictureScale = std::function<double(int width, int height)>;

// Where the rows go: `begin` hears the size they come at (false refuses the
// picture), then `row` gets each row, top to bottom, in ARGB8888.
struct PictureSink {
  std::function<bool(int width, int height)> begin;
  std::function<void(int y, const uint32_t* pixels)> row;
};

struct PictureInfo {
  bool ok = false;             // every row was given
  int width = 0, height = 0;   // as stored
  bool shrunk = false;
  bool opaque = false;         // every pixel's alpha is full
  std::string error;           // why not ok
};

// Never throws; a damaged file gives an error, possibly after some rows.
PictureInfo DecodePictureRows(const Files::Bytes& bytes, const PictureScale& scaleFor, const PictureSink& sink);

struct DecodedPicture : PictureInfo {
  SDL_Surface* surface = nullptr;  // ARGB8888, the caller frees it; nullptr unless ok
};

// The whole picture into a surface.
DecodedPicture DecodePicture(const Files::Bytes& bytes, const PictureScale& scaleFor);

}  // namespace kudak
