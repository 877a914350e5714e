// Pictures as the content tool handles them: premultiplied RGBA in floats,
// so that resampling, blurring and compositing add up without rounding
// until the single conversion to 8 bits when a PNG is written. An Image
// owns its pixels and is cheap to move; every operation returns a new one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace contentgen {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;  // premultiplied
};

class Image {
 public:
  Image() = default;
  Image(int width, int height) : w_(width), h_(height), px_(static_cast<size_t>(width) * height) {}

  int Width() const { return w_; }
  int Height() const { return h_; }
  bool Empty() const { return w_ == 0 || h_ == 0; }
  Rgba& At(int x, int y) { return px_[static_cast<size_t>(y) * w_ + x]; }
  const Rgba& At(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }
  std::vector<Rgba>& Pixels() { return px_; }
  const std::vector<Rgba>& Pixels() const { return px_; }

 private:
  int w_ = 0, h_ = 0;
  std::vector<Rgba> px_;
};

// Integer pixel rectangle.
struct Box {
  int x = 0, y = 0, w = 0, h = 0;
};

enum class Filter { Lanczos, Mitchell };
// Resampling in premultiplied space, so transparent pixels do not bleed
// dark fringes into edges. Lanczos (3 lobes) keeps the most detail when
// shrinking; Mitchell gives smooth contours when enlarging.
Image Resize(const Image& src, int width, int height, Filter filter = Filter::Lanczos);
// Pulls every channel towards the nearer end of its range over the
// neighbourhood of radius r, so soft enlarged edges become crisp without
// halos: a blend by `strength` between the pixel and its snapped value.
Image SnapEdges(const Image& src, int r, float strength);
// Separable Gaussian blur of all four channels.
Image Blur(const Image& src, float sigma);
// Sharpens colour detail: src + amount * (src - blur(src)), alpha untouched,
// colour kept within the pixel's alpha.
Image UnsharpMask(const Image& src, float sigma, float amount);
// Grows the canvas by `margin` transparent pixels on every side.
Image Pad(const Image& src, int margin);
Image Crop(const Image& src, Box box);
// The smallest box holding every pixel with alpha above `threshold`.
Box OpaqueBounds(const Image& src, float threshold = 1.0f / 255);
// Draws `top` over `bottom` (same size) with the source-over operator.
void Over(Image& bottom, const Image& top, int dx = 0, int dy = 0);
// A soft dark copy of the silhouette under the picture, moved by (dx, dy).
Image WithDropShadow(const Image& src, float sigma, float dx, float dy, float opacity);
// A white rim of `width` pixels around the silhouette.
Image WithOutline(const Image& src, float width, Rgba color);
// Minimum of alpha over a square of radius r (separable), for rims.
std::vector<float> ErodeAlpha(const Image& src, int r);

// PNG I/O (8-bit straight RGBA on disk). Read returns an empty image and
// fills `error` for a missing or damaged file.
bool WritePng(const Image& img, const std::string& path, std::string* error);
Image ReadPng(const std::string& path, std::string* error);

}  // namespace contentgen
