// The two screenshots a check compares, and the region of them it looks at,
// read from its command line (BEFORE.png AFTER.png X Y W H): pixels from the
// top-left, inside both pictures of one size.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/sdl/image.h"

namespace kudak::smoke {

struct ScreenshotPair {
  RgbaImage before, after;
  int x = 0, y = 0, w = 0, h = 0;
};

// `argv` is a check's command line: BEFORE.png AFTER.png X Y W H and then
// `extra` arguments of its own, as `usage` shows them. Nothing (said on
// stderr) when the line is wrong or the region is not inside the
// screenshots (`exitCode` 2), or a file does not read (1).
inline std::optional<ScreenshotPair> ReadScreenshotPair(int argc, char** argv, int extra, const char* usage,
                                                        int& exitCode) {
  exitCode = 2;
  if (argc != 7 + extra) {
    std::fprintf(stderr, "usage: %s\n", usage);
    return std::nullopt;
  }
  char** args = argv + 1;
  auto before = LoadPng(args[0]), after = LoadPng(args[1]);
  exitCode = 1;
  if (!before || !after) return std::nullopt;
  if (before->width != after->width || before->height != after->height) {
    std::fprintf(stderr, "the screenshots differ in size\n");
    return std::nullopt;
  }
  ScreenshotPair p{std::move(*before), std::move(*after), std::atoi(args[2]), std::atoi(args[3]), std::atoi(args[4]),
                   std::atoi(args[5])};
  if (p.w <= 0 || p.h <= 0 || p.x < 0 || p.y < 0 || p.x + p.w > p.after.width || p.y + p.h > p.after.height) {
    std::fprintf(stderr, "the region is not inside the %d x %d screenshot\n", p.after.width, p.after.height);
    exitCode = 2;
    return std::nullopt;
  }
  return p;
}

}  // namespace kudak::smoke
