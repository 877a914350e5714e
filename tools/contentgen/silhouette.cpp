#include "silhouette.h"

#include <algorithm>
#include <cmath>

namespace contentgen {
namespace {

// Slate blue-grey reads as "a place for something" on the games' bright
// backgrounds without looking like a colour of its own.
constexpr Rgba kBody{0.45f, 0.47f, 0.58f, 1};
constexpr Rgba kRim{0.22f, 0.24f, 0.36f, 1};

Rgba Scaled(Rgba c, float a) { return {c.r * a, c.g * a, c.b * a, a}; }

// Body and rim coverage of one picture, each 0..1 per pixel.
void Coverage(const Image& picture, int rimWidth, std::vector<float>& body, std::vector<float>& rim) {
  auto inner = ErodeAlpha(picture, rimWidth);
  size_t n = picture.Pixels().size();
  body.resize(n);
  rim.resize(n);
  for (size_t i = 0; i < n; ++i) {
    body[i] = picture.Pixels()[i].a;
    rim[i] = std::clamp(body[i] - inner[i], 0.0f, 1.0f);
  }
}

Image Compose(const std::vector<float>& body, const std::vector<float>& rim, int w, int h, const SilhouetteStyle& s) {
  Image out(w, h);
  for (size_t i = 0; i < body.size(); ++i) {
    Rgba b = Scaled(kBody, s.fill * body[i]), r = Scaled(kRim, s.rim * rim[i]);
    float k = 1 - r.a;
    out.Pixels()[i] = {r.r + b.r * k, r.g + b.g * k, r.b + b.b * k, r.a + b.a * k};
  }
  // A touch of blur keeps the rim soft at any scale the game draws it.
  return Blur(out, 0.8f);
}

double Cross(std::pair<double, double> o, std::pair<double, double> a, std::pair<double, double> b) {
  return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
}

}  // namespace

Image Silhouette(const Image& picture, const SilhouetteStyle& style) {
  std::vector<float> body, rim;
  Coverage(picture, style.rimWidth, body, rim);
  return Compose(body, rim, picture.Width(), picture.Height(), style);
}

Image SilhouetteMap(const std::vector<Placed>& pictures, int width, int height, const SilhouetteStyle& style) {
  std::vector<float> body(static_cast<size_t>(width) * height, 0), rim(body.size(), 0);
  for (const Placed& p : pictures) {
    std::vector<float> b, r;
    Coverage(*p.picture, style.rimWidth, b, r);
    for (int y = 0; y < p.picture->Height(); ++y)
      for (int x = 0; x < p.picture->Width(); ++x) {
        int cx = x + p.x, cy = y + p.y;
        if (cx < 0 || cy < 0 || cx >= width || cy >= height) continue;
        size_t src = static_cast<size_t>(y) * p.picture->Width() + x, dst = static_cast<size_t>(cy) * width + cx;
        body[dst] = std::max(body[dst], b[src]);
        // A later piece hides the rims of those it covers, as it does in
        // the finished picture.
        rim[dst] = r[src] + rim[dst] * (1 - b[src]);
      }
  }
  return Compose(body, rim, width, height, style);
}

std::vector<std::pair<double, double>> HullPolygon(const Image& picture, size_t maxPoints) {
  using P = std::pair<double, double>;
  const int w = picture.Width(), h = picture.Height();
  // The outer corners of each row's solid run are enough for the hull.
  std::vector<P> pts;
  for (int y = 0; y < h; ++y) {
    int x0 = -1, x1 = -1;
    for (int x = 0; x < w; ++x)
      if (picture.At(x, y).a >= 0.5f) {
        if (x0 < 0) x0 = x;
        x1 = x;
      }
    if (x0 < 0) continue;
    for (double cy : {static_cast<double>(y), y + 1.0}) {
      pts.push_back({x0 - w / 2.0, h / 2.0 - cy});
      pts.push_back({x1 + 1 - w / 2.0, h / 2.0 - cy});
    }
  }
  if (pts.size() < 3) return {};
  std::sort(pts.begin(), pts.end());
  pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
  // Andrew's monotone chain, anticlockwise in y-up coordinates.
  std::vector<P> hull(2 * pts.size());
  size_t k = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && Cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && Cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0) --k;
    hull[k++] = pts[i - 1];
  }
  hull.resize(k - 1);
  // Drop the corner that cuts away the least area until few enough remain.
  while (hull.size() > std::max<size_t>(3, maxPoints)) {
    size_t best = 0;
    double least = 1e300;
    for (size_t i = 0; i < hull.size(); ++i) {
      double a = std::fabs(Cross(hull[(i + hull.size() - 1) % hull.size()], hull[i], hull[(i + 1) % hull.size()]));
      if (a < least) {
        least = a;
        best = i;
      }
    }
    hull.erase(hull.begin() + static_cast<long>(best));
  }
  for (P& p : hull) p = {std::round(p.first * 2) / 2, std::round(p.second * 2) / 2};
  return hull;
}

}  // namespace contentgen
