// edges_check SHOT.png...: each screenshot of a window taller than 16:9
// (4:3) shows, in the strips above and below the middle 16:9, the picture
// going on: their outermost rows are not black and not far in colour from
// the rows just inside the 16:9 area (a letterbox bar, or the camera's
// flat colour under a picture that stops, is). Exit 0 when all hold.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/sdl/image.h"

using namespace kudak;

namespace {
constexpr int kRows = 4;           // rows averaged on each side of an edge
constexpr int kMostDifferent = 90;  // summed over the channels

// The mean colour of rows [from, from + kRows).
void MeanOfRows(const RgbaImage& img, int from, double out[3]) {
  out[0] = out[1] = out[2] = 0;
  for (int y = from; y < from + kRows; ++y)
    for (int x = 0; x < img.width; ++x)
      for (int c = 0; c < 3; ++c) out[c] += img.At(x, y)[c];
  for (int c = 0; c < 3; ++c) out[c] /= static_cast<double>(kRows) * img.width;
}

bool EdgeGoesOn(const char* file, const char* side, const RgbaImage& img, int outerRow, int innerRow) {
  double outer[3], inner[3];
  MeanOfRows(img, outerRow, outer);
  MeanOfRows(img, innerRow, inner);
  const double difference = std::abs(outer[0] - inner[0]) + std::abs(outer[1] - inner[1]) + std::abs(outer[2] - inner[2]);
  const double brightest = std::max({outer[0], outer[1], outer[2]});
  std::printf("%s, %s: edge #%02x%02x%02x, inside #%02x%02x%02x\n", file, side, int(outer[0]), int(outer[1]),
              int(outer[2]), int(inner[0]), int(inner[1]), int(inner[2]));
  if (brightest < 40) {
    std::fprintf(stderr, "%s: a black bar at the %s\n", file, side);
    return false;
  }
  if (difference > kMostDifferent) {
    std::fprintf(stderr, "%s: the picture stops short of the %s edge\n", file, side);
    return false;
  }
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: edges_check SHOT.png...\n");
    return 2;
  }
  bool ok = true;
  for (int i = 1; i < argc; ++i) {
    auto img = LoadPng(argv[i]);
    if (!img) return 1;
    const int band = (img->height - img->width * 9 / 16) / 2;
    if (band < 2 * kRows) {
      std::fprintf(stderr, "%s: %d x %d is not taller than 16:9\n", argv[i], img->width, img->height);
      return 2;
    }
    ok = EdgeGoesOn(argv[i], "top", *img, 0, band) && ok;
    ok = EdgeGoesOn(argv[i], "bottom", *img, img->height - kRows, img->height - band - kRows) && ok;
  }
  return ok ? 0 : 1;
}
