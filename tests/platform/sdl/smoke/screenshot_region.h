// One screenshot and a region of it a check looks at, read from its command
// line (SHOT.png X Y W H): pixels from the top-left, inside the picture.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/sdl/image.h"

namespace kudak::smoke {

struct ScreenshotRegion {
  RgbaImage shot;
  int x = 0, y = 0, w = 0, h = 0;
};

// `argv` is a check's command line: SHOT.png X Y W H and then `extra`
// arguments of its own, as `usage` shows them. Nothing (said on stderr)
// when the line is wrong or the region is not inside the screenshot
// (`exitCode` 2), or the file does not read (1).
inline std::optional<ScreenshotRegion> ReadScreenshotRegion(int argc, char** argv, int extra, const char* usage,
                                                            int& exitCode) {
  exitCode = 2;
  if (argc != 6 + extra) {
    std::fprintf(stderr, "usage: %s\n", usage);
    return std::nullopt;
  }
  auto shot = LoadPng(argv[1]);
  exitCode = 1;
  if (!shot) return std::nullopt;
  ScreenshotRegion r{std::move(*shot), std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5])};
  if (r.w <= 0 || r.h <= 0 || r.x < 0 || r.y < 0 || r.x + r.w > r.shot.width || r.y + r.h > r.shot.height) {
    std::fprintf(stderr, "the region is not inside the %d x %d screenshot\n", r.shot.width, r.shot.height);
    exitCode = 2;
    return std::nullopt;
  }
  return r;
}

// "#rrggbb" as three channels; false when it is not one.
inline bool ParseColour(const std::string& text, int rgb[3]) {
  if (text.size() != 7 || text[0] != '#') return false;
  char* end = nullptr;
  const long v = std::strtol(text.c_str() + 1, &end, 16);
  if (*end != '\0') return false;
  rgb[0] = static_cast<int>((v >> 16) & 0xff);
  rgb[1] = static_cast<int>((v >> 8) & 0xff);
  rgb[2] = static_cast<int>(v & 0xff);
  return true;
}

}  // namespace kudak::smoke
