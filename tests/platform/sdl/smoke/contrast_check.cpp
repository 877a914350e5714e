// contrast_check SHOT.png X Y W H #INK RATIO SHARE: a text of colour INK in
// the region stands on a ground that contrasts with it: of the pixels not
// of the ink (nor a blend close to it), no fewer than SHARE reach a
// luminance contrast of RATIO with the ink. The region must hold the ink.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "screenshot_region.h"

using namespace kudak;

namespace {
// Relative luminance of an sRGB colour, 0..1.
double Luminance(const int rgb[3]) {
  double lum = 0;
  const double weight[3] = {0.2126, 0.7152, 0.0722};
  for (int c = 0; c < 3; ++c) {
    const double v = rgb[c] / 255.0;
    lum += weight[c] * (v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
  }
  return lum;
}

double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }
}  // namespace

int main(int argc, char** argv) {
  int exitCode = 0;
  auto r = smoke::ReadScreenshotRegion(argc, argv, 3, "contrast_check SHOT.png X Y W H #INK RATIO SHARE", exitCode);
  if (!r) return exitCode;
  int ink[3];
  if (!smoke::ParseColour(argv[6], ink)) {
    std::fprintf(stderr, "not a colour: %s\n", argv[6]);
    return 2;
  }
  const double ratio = std::atof(argv[7]), share = std::atof(argv[8]);
  const double inkLum = Luminance(ink);
  long inked = 0, ground = 0, contrasting = 0;
  for (int y = r->y; y < r->y + r->h; ++y) {
    for (int x = r->x; x < r->x + r->w; ++x) {
      const uint8_t* p = r->shot.At(x, y);
      const int rgb[3] = {p[0], p[1], p[2]};
      const int distance = std::abs(rgb[0] - ink[0]) + std::abs(rgb[1] - ink[1]) + std::abs(rgb[2] - ink[2]);
      if (distance <= 60) ++inked;
      if (distance <= 150) continue;  // the ink or its edge's blend with the ground
      ++ground;
      contrasting += Contrast(Luminance(rgb), inkLum) >= ratio;
    }
  }
  const double got = ground ? static_cast<double>(contrasting) / static_cast<double>(ground) : 0;
  std::printf("%s: %ld ink pixels; %.1f%% of the ground contrasts %.1f:1 with it\n", argv[1], inked, 100 * got, ratio);
  if (inked < 20) {
    std::fprintf(stderr, "no text of that colour in the region\n");
    return 1;
  }
  if (got < share) {
    std::fprintf(stderr, "the text's ground does not contrast with it\n");
    return 1;
  }
  return 0;
}
