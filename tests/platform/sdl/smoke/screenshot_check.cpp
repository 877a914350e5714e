// screenshot_check BEFORE.png AFTER.png X Y W H: the second screenshot is
// not blank, the region (pixels, from the top-left) changed between the
// two, and nothing else did (the region may be the whole screenshot).
// Exit 0 when all hold.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "screenshot_pair.h"

using namespace kudak;

namespace {
// Sums the differences of the first three channels, so small rendering noise does not count: 10 in
// each channel makes 30 and is still the same pixel, 31 is a change.
bool Differs(const RgbaImage& a, const RgbaImage& b, int x, int y) {
  const uint8_t *p = a.At(x, y), *q = b.At(x, y);
  return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 30;
}
}  // namespace

int main(int argc, char** argv) {
  int exitCode = 0;
  auto shots = smoke::ReadScreenshotPair(argc, argv, 0, "screenshot_check BEFORE.png AFTER.png X Y W H", exitCode);
  if (!shots) return exitCode;
  const RgbaImage &before = shots->before, &after = shots->after;
  const int rx = shots->x, ry = shots->y, rw = shots->w, rh = shots->h;
  std::map<uint32_t, int> colours;
  long inside = 0, insideChanged = 0, outside = 0, outsideChanged = 0;
  // The bounds come from the second screenshot but serve both, since the reader refuses a pair
  // that differs in size.
  for (int y = 0; y < after.height; ++y) {
    for (int x = 0; x < after.width; ++x) {
      const uint8_t* p = after.At(x, y);
      ++colours[(uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]];
      bool in = x >= rx && x < rx + rw && y >= ry && y < ry + rh;
      bool changed = Differs(before, after, x, y);
      (in ? inside : outside) += 1;
      (in ? insideChanged : outsideChanged) += changed;
    }
  }
  int commonest = 0;
  for (const auto& [c, n] : colours) commonest = std::max(commonest, n);
  double total = static_cast<double>(after.width) * after.height;
  bool ok = true;
  // The region holds at least one pixel, so inside is never zero; outside is zero when the region
  // is the whole screenshot, hence the guard.
  std::printf("colours %zu, commonest %.1f%%, region changed %.1f%%, elsewhere changed %.2f%%\n", colours.size(),
              100.0 * commonest / total, 100.0 * insideChanged / inside, outside ? 100.0 * outsideChanged / outside : 0.0);
  if (colours.size() < 4 || commonest > 0.95 * total) {
    std::fprintf(stderr, "the screenshot is blank\n");
    ok = false;
  }
  // Part of the region may stay as it was: of 100 x 50 pixels, 3000 changed ones are enough and
  // 2999 are not.
  if (insideChanged < 0.6 * inside) {
    std::fprintf(stderr, "the region did not change\n");
    ok = false;
  }
  // With nothing outside the region this compares 0 with 0 and passes.
  if (outsideChanged > 0.01 * outside) {
    std::fprintf(stderr, "more than the region changed\n");
    ok = false;
  }
  return ok ? 0 : 1;
}
