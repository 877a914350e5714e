// dimmed_check BEFORE.png AFTER.png X Y W H ALPHA SHARE: the region
// (pixels, from the top-left) of the second screenshot shows the first one's
// pixels under a black veil of ALPHA, at no fewer than SHARE of its pixels;
// and the region held a picture, not a flat fill. Exit 0 when both hold.
// Used on a game board before and after a translucent panel opens over it.
#include <cstdio>
#include <cstdlib>
#include <set>

#include "screenshot_pair.h"

using namespace kudak;

namespace {
constexpr int kTolerance = 6;  // per channel: the blend's rounding, and filtering at edges

bool Dimmed(const uint8_t* before, const uint8_t* after, double alpha) {
  for (int c = 0; c < 3; ++c)
    if (std::abs(before[c] * (1 - alpha) - after[c]) > kTolerance) return false;
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  int exitCode = 0;
  auto shots =
      smoke::ReadScreenshotPair(argc, argv, 2, "dimmed_check BEFORE.png AFTER.png X Y W H ALPHA SHARE", exitCode);
  if (!shots) return exitCode;
  const double alpha = std::atof(argv[7]), share = std::atof(argv[8]);
  std::set<uint32_t> colours;
  long dimmed = 0;
  for (int y = shots->y; y < shots->y + shots->h; ++y) {
    for (int x = shots->x; x < shots->x + shots->w; ++x) {
      const uint8_t* p = shots->before.At(x, y);
      colours.insert((uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]);
      dimmed += Dimmed(p, shots->after.At(x, y), alpha);
    }
  }
  const double got = static_cast<double>(dimmed) / (static_cast<double>(shots->w) * shots->h);
  std::printf("region: %zu colours before, %.1f%% of it shows through dimmed after\n", colours.size(), 100 * got);
  bool ok = true;
  if (colours.size() < 16) {
    std::fprintf(stderr, "the region held no picture before\n");
    ok = false;
  }
  if (got < share) {
    std::fprintf(stderr, "the region is covered: less than %.0f%% shows through\n", 100 * share);
    ok = false;
  }
  return ok ? 0 : 1;
}
