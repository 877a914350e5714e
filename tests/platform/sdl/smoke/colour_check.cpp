// colour_check SHOT.png X Y W H #RRGGBB TOLERANCE SHARE: no fewer than SHARE
// of the region's pixels lie within TOLERANCE (per channel) of the colour.
// Used where a panel must stand behind a text from the first frame on.
#include <cstdio>
#include <cstdlib>

#include "screenshot_region.h"

using namespace kudak;

int main(int argc, char** argv) {
  int exitCode = 0;
  auto r = smoke::ReadScreenshotRegion(argc, argv, 3, "colour_check SHOT.png X Y W H #RRGGBB TOLERANCE SHARE", exitCode);
  if (!r) return exitCode;
  int want[3];
  if (!smoke::ParseColour(argv[6], want)) {
    std::fprintf(stderr, "not a colour: %s\n", argv[6]);
    return 2;
  }
  const int tolerance = std::atoi(argv[7]);
  const double share = std::atof(argv[8]);
  long near = 0;
  for (int y = r->y; y < r->y + r->h; ++y) {
    for (int x = r->x; x < r->x + r->w; ++x) {
      const uint8_t* p = r->shot.At(x, y);
      bool close = true;
      for (int c = 0; c < 3; ++c) close = close && std::abs(p[c] - want[c]) <= tolerance;
      near += close;
    }
  }
  const double got = static_cast<double>(near) / (static_cast<double>(r->w) * r->h);
  std::printf("%s: %.1f%% of the region is %s\n", argv[1], 100 * got, argv[6]);
  if (got < share) {
    const uint8_t* mid = r->shot.At(r->x + r->w / 2, r->y + r->h / 2);
    std::fprintf(stderr, "less than %.0f%% of the region is that colour (its middle is #%02x%02x%02x)\n", 100 * share,
                 mid[0], mid[1], mid[2]);
    return 1;
  }
  return 0;
}
