// Pictures as plain pixels: RGBA8 images read from and written to PNG
// files. Used for screenshots and by the checks that look at them; the
// caller owns the pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kudak {

struct RgbaImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // 4 bytes a pixel (R, G, B, A), top row first

  const uint8_t* At(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
  uint8_t* At(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Nothing (and a log line) when the file is missing or not a picture.
std::optional<RgbaImage> LoadPng(const std::string& path);
// Written atomically; false (and a log line) when it cannot be written.
bool SavePng(const std::string& path, const RgbaImage& image);

}  // namespace kudak
