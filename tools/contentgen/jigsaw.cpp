// Jigsaw pieces cut from the animal's own silhouette (the picture's opaque
// part), so that every piece carries a part of the animal and none is sky.
//
// 1. The silhouette is split by straight cuts, each through one region,
//    into regions of equal area (a guillotine layout). Which cut goes where
//    is searched on a coarse copy of the silhouette, preferring regions
//    that are one connected blob and not too long or thin.
// 2. At full resolution the same cuts are made exactly; a stray bit of a
//    region that the cut left apart from the rest joins the neighbour it
//    touches most, so each piece is one connected region.
// 3. Every long enough border between two pieces gets a round knob, which
//    side chosen by the seed, where it fits inside the animal.
// 4. A piece is the picture times its mask: 1 over its own pixels and a
//    little way beyond, then fading. Neighbouring pieces overlap by that
//    fringe and carry the same colours there, so laid together in any
//    order they show the whole picture without a seam.
// 5. The outlines are one drawing cut with the same masks: the silhouette
//    filled with a pale tint of the animal, a darker rim round it and the
//    dividing lines between the pieces.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <tuple>

#include "node.h"
#include "pieces.h"

namespace contentgen {
namespace {

constexpr float kSolid = 0.5f;  // alpha from which a pixel is part of the animal

struct Rect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // half-open
  int W() const { return x1 - x0; }
  int H() const { return y1 - y0; }
};

// Squared Euclidean distance from every pixel to the nearest pixel where
// `seed` is set (a very large number when there is none): the separable
// lower-envelope transform, linear in the pixel count.
std::vector<double> SquaredDistance(const std::vector<uint8_t>& seed, int w, int h) {
  const double kFar = 1e20;
  std::vector<double> g(seed.size());
  for (size_t i = 0; i < seed.size(); ++i) g[i] = seed[i] ? 0 : kFar;
  const int n = std::max(w, h);
  std::vector<double> f(static_cast<size_t>(n)), d(static_cast<size_t>(n)), z(static_cast<size_t>(n) + 1);
  std::vector<int> v(static_cast<size_t>(n));
  const double kInf = std::numeric_limits<double>::infinity();
  // One line: the lower envelope of the parabolas rooted at each pixel.
  auto pass = [&](int len) {
    auto cross = [&](int q, int p) {
      return ((f[static_cast<size_t>(q)] + 1.0 * q * q) - (f[static_cast<size_t>(p)] + 1.0 * p * p)) / (2.0 * q - 2.0 * p);
    };
    int k = 0;
    v[0] = 0;
    z[0] = -kInf;
    z[1] = kInf;
    for (int q = 1; q < len; ++q) {
      double s = cross(q, v[static_cast<size_t>(k)]);
      while (s <= z[static_cast<size_t>(k)]) s = cross(q, v[static_cast<size_t>(--k)]);
      ++k;
      v[static_cast<size_t>(k)] = q;
      z[static_cast<size_t>(k)] = s;
      z[static_cast<size_t>(k) + 1] = kInf;
    }
    k = 0;
    for (int q = 0; q < len; ++q) {
      while (z[static_cast<size_t>(k) + 1] < q) ++k;
      int p = v[static_cast<size_t>(k)];
      d[static_cast<size_t>(q)] = 1.0 * (q - p) * (q - p) + f[static_cast<size_t>(p)];
    }
  };
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) f[static_cast<size_t>(y)] = g[static_cast<size_t>(y) * w + x];
    pass(h);
    for (int y = 0; y < h; ++y) g[static_cast<size_t>(y) * w + x] = d[static_cast<size_t>(y)];
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) f[static_cast<size_t>(x)] = g[static_cast<size_t>(y) * w + x];
    pass(w);
    for (int x = 0; x < w; ++x) g[static_cast<size_t>(y) * w + x] = d[static_cast<size_t>(x)];
  }
  return g;
}

// A set of pixels with the area of any rectangle in constant time.
class Area {
 public:
  Area(std::vector<uint8_t> on, int w, int h) : w_(w), h_(h), on_(std::move(on)), sum_(static_cast<size_t>(w + 1) * (h + 1)) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        sum_[Idx(x + 1, y + 1)] = on_[static_cast<size_t>(y) * w + x] + sum_[Idx(x, y + 1)] + sum_[Idx(x + 1, y)] - sum_[Idx(x, y)];
  }
  int W() const { return w_; }
  int H() const { return h_; }
  bool On(int x, int y) const { return on_[static_cast<size_t>(y) * w_ + x] != 0; }
  int64_t Of(Rect r) const { return sum_[Idx(r.x1, r.y1)] - sum_[Idx(r.x0, r.y1)] - sum_[Idx(r.x1, r.y0)] + sum_[Idx(r.x0, r.y0)]; }
  // The cut across `axis` (0: a vertical line at x, 1: a horizontal one at
  // y) that leaves closest to `share` of the rectangle's area before it.
  int CutAt(Rect r, int axis, double share) const {
    int lo = axis == 0 ? r.x0 : r.y0, hi = axis == 0 ? r.x1 : r.y1;
    double want = share * static_cast<double>(Of(r));
    int best = lo + 1;
    double bestErr = std::numeric_limits<double>::max();
    for (int c = lo + 1; c < hi; ++c) {
      Rect before = axis == 0 ? Rect{r.x0, r.y0, c, r.y1} : Rect{r.x0, r.y0, r.x1, c};
      double err = std::fabs(static_cast<double>(Of(before)) - want);
      if (err < bestErr) bestErr = err, best = c;
    }
    return best;
  }

 private:
  size_t Idx(int x, int y) const { return static_cast<size_t>(y) * (w_ + 1) + x; }
  int w_, h_;
  std::vector<uint8_t> on_;
  std::vector<int64_t> sum_;
};

std::pair<Rect, Rect> Split(Rect r, int axis, int c) {
  if (axis == 0) return {{r.x0, r.y0, c, r.y1}, {c, r.y0, r.x1, r.y1}};
  return {{r.x0, r.y0, r.x1, c}, {r.x0, c, r.x1, r.y1}};
}

// How unfit a region is to be a piece: parts of it cut off from its main
// blob (they would have to move to a neighbour), a long thin shape, or a
// shape that fills little of its box.
double LeafCost(const Area& a, Rect r) {
  int64_t total = a.Of(r);
  if (total == 0) return 1e9;
  std::vector<uint8_t> seen(static_cast<size_t>(r.W()) * r.H(), 0);
  auto at = [&](int x, int y) -> uint8_t& { return seen[static_cast<size_t>(y - r.y0) * r.W() + (x - r.x0)]; };
  int64_t largest = 0;
  int bx0 = r.x1, by0 = r.y1, bx1 = r.x0, by1 = r.y0;
  std::vector<std::pair<int, int>> stack;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) {
      if (!a.On(x, y)) continue;
      bx0 = std::min(bx0, x), by0 = std::min(by0, y), bx1 = std::max(bx1, x + 1), by1 = std::max(by1, y + 1);
      if (at(x, y)) continue;
      int64_t n = 0;
      at(x, y) = 1;
      stack.push_back({x, y});
      while (!stack.empty()) {
        auto [cx, cy] = stack.back();
        stack.pop_back();
        ++n;
        const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
        for (int k = 0; k < 4; ++k) {
          int nx = cx + dx[k], ny = cy + dy[k];
          if (nx < r.x0 || ny < r.y0 || nx >= r.x1 || ny >= r.y1 || !a.On(nx, ny) || at(nx, ny)) continue;
          at(nx, ny) = 1;
          stack.push_back({nx, ny});
        }
      }
      largest = std::max(largest, n);
    }
  double lost = 1.0 - static_cast<double>(largest) / static_cast<double>(total);
  double bw = bx1 - bx0, bh = by1 - by0;
  double aspect = std::max(bw, bh) / std::max(1.0, std::min(bw, bh));
  double fill = static_cast<double>(total) / std::max(1.0, bw * bh);
  return 8 * lost + 0.8 * std::max(0.0, aspect - 1.5) + 1.5 * std::max(0.0, 0.55 - fill);
}

// The best guillotine layout of `k` pieces in a rectangle, searched on the
// coarse silhouette and remembered per rectangle.
struct Choice {
  double cost = 0;
  int axis = -1, k1 = 0;  // axis -1: a leaf
  double share = 0;
};

class Layout {
 public:
  explicit Layout(const Area& coarse) : a_(coarse) {}

  Choice Best(Rect r, int k) {
    auto key = std::make_tuple(r.x0, r.y0, r.x1, r.y1, k);
    if (auto it = memo_.find(key); it != memo_.end()) return it->second;
    Choice best;
    if (k == 1) {
      best.cost = LeafCost(a_, r);
    } else {
      best.cost = std::numeric_limits<double>::max();
      // The last cut of a branch may leave a little off the even share when
      // that keeps a piece in one blob.
      const std::vector<double> nudges = k == 2 ? std::vector<double>{0, -0.06, 0.06} : std::vector<double>{0};
      for (int axis = 0; axis < 2; ++axis)
        for (int k1 = 1; k1 < k; ++k1)
          for (double nudge : nudges) {
            double share = static_cast<double>(k1) / k + nudge;
            int c = a_.CutAt(r, axis, share);
            auto [r1, r2] = Split(r, axis, c);
            if (r1.W() <= 0 || r1.H() <= 0 || r2.W() <= 0 || r2.H() <= 0) continue;
            double cost = Best(r1, k1).cost + Best(r2, k - k1).cost + 2 * std::fabs(nudge);
            if (cost < best.cost) best = {cost, axis, k1, share};
          }
    }
    memo_[key] = best;
    return best;
  }

  // Replays the chosen cuts on the full-size silhouette: `fine` is the same
  // rectangle as `r` at full resolution.
  void Leaves(Rect r, Rect fine, int k, const Area& full, std::vector<Rect>& out) {
    Choice c = Best(r, k);
    if (c.axis < 0) {
      out.push_back(fine);
      return;
    }
    auto [r1, r2] = Split(r, c.axis, a_.CutAt(r, c.axis, c.share));
    auto [f1, f2] = Split(fine, c.axis, full.CutAt(fine, c.axis, c.share));
    Leaves(r1, f1, c.k1, full, out);
    Leaves(r2, f2, k - c.k1, full, out);
  }

 private:
  const Area& a_;
  std::map<std::tuple<int, int, int, int, int>, Choice> memo_;
};

// Pixel labels: the piece a pixel belongs to, -1 for outside the animal.
class Labels {
 public:
  Labels(int w, int h) : w_(w), h_(h), l_(static_cast<size_t>(w) * h, -1) {}
  int W() const { return w_; }
  int H() const { return h_; }
  int& At(int x, int y) { return l_[static_cast<size_t>(y) * w_ + x]; }
  int At(int x, int y) const { return l_[static_cast<size_t>(y) * w_ + x]; }
  int Get(int x, int y) const { return x < 0 || y < 0 || x >= w_ || y >= h_ ? -1 : At(x, y); }
  const std::vector<int>& All() const { return l_; }
  std::vector<int>& All() { return l_; }

  // The 4-connected blobs of label `id`, biggest first.
  std::vector<std::vector<size_t>> Blobs(int id) const {
    std::vector<std::vector<size_t>> blobs;
    std::vector<uint8_t> seen(l_.size(), 0);
    std::vector<size_t> stack;
    for (size_t i = 0; i < l_.size(); ++i) {
      if (l_[i] != id || seen[i]) continue;
      std::vector<size_t> blob;
      seen[i] = 1;
      stack.push_back(i);
      while (!stack.empty()) {
        size_t p = stack.back();
        stack.pop_back();
        blob.push_back(p);
        int x = static_cast<int>(p % w_), y = static_cast<int>(p / w_);
        const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
        for (int k = 0; k < 4; ++k) {
          int nx = x + dx[k], ny = y + dy[k];
          if (Get(nx, ny) != id) continue;
          size_t q = static_cast<size_t>(ny) * w_ + nx;
          if (!seen[q]) seen[q] = 1, stack.push_back(q);
        }
      }
      blobs.push_back(std::move(blob));
    }
    std::stable_sort(blobs.begin(), blobs.end(), [](auto& a, auto& b) { return a.size() > b.size(); });
    return blobs;
  }

 private:
  int w_, h_;
  std::vector<int> l_;
};

// Stray blobs of a piece join the neighbour they share the longest border
// with; a blob that touches no other piece (an island of the picture) stays.
void JoinStrayBlobs(Labels& labels, int count) {
  for (int round = 0; round < 4; ++round) {
    bool changed = false;
    for (int id = 0; id < count; ++id) {
      auto blobs = labels.Blobs(id);
      for (size_t b = 1; b < blobs.size(); ++b) {
        std::vector<int> contact(static_cast<size_t>(count), 0);
        for (size_t p : blobs[b]) {
          int x = static_cast<int>(p % labels.W()), y = static_cast<int>(p / labels.W());
          for (auto [nx, ny] : {std::pair{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}}) {
            int l = labels.Get(nx, ny);
            if (l >= 0 && l != id) ++contact[static_cast<size_t>(l)];
          }
        }
        auto most = std::max_element(contact.begin(), contact.end());
        if (*most == 0) continue;
        int to = static_cast<int>(most - contact.begin());
        for (size_t p : blobs[b]) labels.At(static_cast<int>(p % labels.W()), static_cast<int>(p / labels.W())) = to;
        changed = true;
      }
    }
    if (!changed) return;
  }
}

// One knob on the border between pieces a and b, if it fits: a disc whose
// centre lies 0.75 r beyond the border, so its neck is narrower than its
// head. `owner` grows the knob into the other piece; both must surround it
// with solid animal (no knob pokes out of the animal or into a third
// piece), and the other must stay in one piece.
bool TryKnob(Labels& labels, const Image& whole, int owner, int other, bool vertical, double line, double along,
             double r) {
  const double margin = 0.35 * r + 4;
  // Which side of the line the other piece lies on.
  int ox = vertical ? static_cast<int>(std::floor(line - 0.5)) : static_cast<int>(std::floor(along));
  int oy = vertical ? static_cast<int>(std::floor(along)) : static_cast<int>(std::floor(line - 0.5));
  double side = labels.Get(ox, oy) == other ? -1 : 1;
  double cu = line + side * 0.75 * r;  // across the line
  int reach = static_cast<int>(std::ceil(r + margin)) + 1;
  std::vector<size_t> carved;
  for (int dv = -reach; dv <= reach; ++dv)
    for (int du = -reach; du <= reach; ++du) {
      double pu = std::floor(cu) + du + 0.5, pv = std::floor(along) + dv + 0.5;
      int x = static_cast<int>(std::floor(vertical ? pu : pv)), y = static_cast<int>(std::floor(vertical ? pv : pu));
      double dist = std::hypot(pu - cu, pv - along);
      if (dist > r + margin) continue;
      bool beyond = (pu - line) * side > 0;
      int l = labels.Get(x, y);
      if (l != (beyond ? other : owner) || whole.At(x, y).a < 0.9f) return false;
      if (beyond && dist <= r) carved.push_back(static_cast<size_t>(y) * labels.W() + x);
    }
  for (size_t p : carved) labels.At(static_cast<int>(p % labels.W()), static_cast<int>(p / labels.W())) = owner;
  if (labels.Blobs(other).size() == 1) return true;
  for (size_t p : carved) labels.At(static_cast<int>(p % labels.W()), static_cast<int>(p / labels.W())) = other;
  return false;
}

void AddKnobs(Labels& labels, const Image& whole, int count, unsigned seed) {
  std::mt19937 rng(seed);
  // Borders between pieces: for each pair, the crossings of its straight
  // part (pixel pairs across a vertical line x, or a horizontal line y).
  struct Border {
    std::map<int, std::vector<int>> vertical, horizontal;  // line -> positions along it
  };
  std::map<std::pair<int, int>, Border> borders;
  std::vector<int64_t> area(static_cast<size_t>(count), 0);
  for (int y = 0; y < labels.H(); ++y)
    for (int x = 0; x < labels.W(); ++x) {
      int l = labels.At(x, y);
      if (l < 0) continue;
      ++area[static_cast<size_t>(l)];
      int right = labels.Get(x + 1, y), down = labels.Get(x, y + 1);
      if (right >= 0 && right != l) borders[{std::min(l, right), std::max(l, right)}].vertical[x + 1].push_back(y);
      if (down >= 0 && down != l) borders[{std::min(l, down), std::max(l, down)}].horizontal[y + 1].push_back(x);
    }
  int64_t total = 0;
  for (int64_t a : area) total += a;
  const double smallest = std::max(8.0, 0.09 * std::sqrt(static_cast<double>(total) / count));
  for (auto& [pair, border] : borders) {
    // The longest unbroken run on any one line of this border.
    bool vertical = false;
    int line = 0, start = 0, length = 0;
    for (int v = 0; v < 2; ++v)
      for (auto& [at, positions] : v ? border.vertical : border.horizontal) {
        std::sort(positions.begin(), positions.end());
        for (size_t i = 0; i < positions.size();) {
          size_t j = i;
          while (j + 1 < positions.size() && positions[j + 1] - positions[j] <= 2) ++j;
          int len = positions[j] - positions[i] + 1;
          if (len > length) vertical = v == 1, line = at, start = positions[i], length = len;
          i = j + 1;
        }
      }
    double small = static_cast<double>(std::min(area[static_cast<size_t>(pair.first)], area[static_cast<size_t>(pair.second)]));
    double r = std::min(0.15 * std::sqrt(small), length / 3.4);
    bool flip = (rng() & 1) != 0;  // drawn for every border, so one border's fate leaves the others' alone
    if (r < smallest) continue;  // a tiny knob reads as a speck, not a shape
    int first = flip ? pair.second : pair.first, second = flip ? pair.first : pair.second;
    double along = start + length / 2.0;
    for (double size : {r, 0.75 * r})
      if (TryKnob(labels, whole, first, second, vertical, line, along, size) ||
          TryKnob(labels, whole, second, first, vertical, line, along, size))
        break;
  }
}

// The piece's share of each pixel: all of its own pixels and those within
// kFringe of them, then a steep drop to a faint tail that fades out over
// kTailLength. The faint tail is for the game's texture filtering, which
// blends the last visible texel with a transparent black one: a piece
// whose edge ended at a strong alpha would draw a dark hairline over the
// neighbour it overlaps. The fringe only spreads through the animal, so it
// never jumps a narrow gap onto another part of the picture.
constexpr double kFringe = 2, kTail = 0.12, kTailLength = 5;

std::vector<float> PieceMask(const Labels& labels, const Image& whole, int id) {
  const int w = labels.W(), h = labels.H();
  std::vector<uint8_t> own(labels.All().size());
  for (size_t i = 0; i < own.size(); ++i) own[i] = labels.All()[i] == id;
  auto d2 = SquaredDistance(own, w, h);
  std::vector<float> near(own.size());
  for (size_t i = 0; i < near.size(); ++i) {
    double d = std::sqrt(d2[i]);
    near[i] = static_cast<float>(d <= kFringe ? 1.0 : d <= kFringe + 1 ? 1 - (1 - kTail) * (d - kFringe)
                                                : std::max(0.0, kTail * (1 - (d - kFringe - 1) / kTailLength)));
  }
  std::vector<float> m(own.size(), 0);
  std::vector<size_t> stack;
  for (size_t i = 0; i < own.size(); ++i)
    if (own[i]) m[i] = 1, stack.push_back(i);
  while (!stack.empty()) {
    size_t p = stack.back();
    stack.pop_back();
    int x = static_cast<int>(p % w), y = static_cast<int>(p / w);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        int nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
        size_t q = static_cast<size_t>(ny) * w + nx;
        if (m[q] > 0 || near[q] <= 0 || whole.Pixels()[q].a <= 0) continue;
        m[q] = near[q];
        if (whole.Pixels()[q].a >= kSolid) stack.push_back(q);  // faint pixels take a share but lead nowhere
      }
  }
  return m;
}

// The whole outline drawing: the silhouette in a pale tint of the animal,
// a rim and the lines between the pieces in a deeper shade of it.
Image OutlineMap(const Image& whole, const Labels& labels) {
  const int w = whole.Width(), h = whole.Height();
  double r = 0, g = 0, b = 0, a = 0;
  // The animal's own colour, leaving out a white rim round it.
  for (const Rgba& p : whole.Pixels())
    if (p.a >= kSolid && std::min({p.r, p.g, p.b}) < 0.9f * p.a) r += p.r, g += p.g, b += p.b, a += p.a;
  Rgba mean = a > 0 ? Rgba{static_cast<float>(r / a), static_cast<float>(g / a), static_cast<float>(b / a), 1} : Rgba{0.5f, 0.5f, 0.5f, 1};
  auto mix = [](float c, float to, float k) { return c + (to - c) * k; };
  const Rgba fill{mix(mean.r, 1, 0.5f), mix(mean.g, 1, 0.5f), mix(mean.b, 1, 0.5f), 0.9f};
  const Rgba ink{mean.r * 0.45f + 0.06f, mean.g * 0.45f + 0.06f, mean.b * 0.45f + 0.1f, 1};
  const double size = std::max(w, h);
  const double lineHalf = std::max(2.0, size * 0.005), rimWidth = std::max(3.0, size * 0.008);
  // Distances to the nearest pixel outside the animal and to the nearest
  // pixel on a border between two pieces (both sides of it).
  std::vector<uint8_t> outside(labels.All().size()), border(labels.All().size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      size_t i = static_cast<size_t>(y) * w + x;
      outside[i] = whole.At(x, y).a < kSolid || x == 0 || y == 0 || x == w - 1 || y == h - 1;
      int l = labels.At(x, y);
      bool edge = false;
      if (l >= 0)
        for (auto [nx, ny] : {std::pair{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}}) {
          int n = labels.Get(nx, ny);
          edge = edge || (n >= 0 && n != l);
        }
      border[i] = edge;
    }
  auto dOut = SquaredDistance(outside, w, h), dBorder = SquaredDistance(border, w, h);
  Image map(w, h);
  for (size_t i = 0; i < map.Pixels().size(); ++i) {
    float alpha = whole.Pixels()[i].a;
    if (alpha <= 0) continue;
    // A border pixel lies half a pixel from the border itself.
    float line = std::clamp(static_cast<float>(lineHalf + 1.0 - std::sqrt(dBorder[i])), 0.0f, 1.0f);
    float rim = std::clamp(static_cast<float>(rimWidth + 0.5 - std::sqrt(dOut[i])), 0.0f, 1.0f);
    float k = std::max(line, rim);
    float fa = mix(fill.a, ink.a, k) * alpha;
    map.Pixels()[i] = {mix(fill.r, ink.r, k) * fa, mix(fill.g, ink.g, k) * fa, mix(fill.b, ink.b, k) * fa, fa};
  }
  return map;
}

}  // namespace

PieceSet CutJigsaw(const Image& whole, int count, unsigned seed) {
  if (count < 2 || count > 9) throw ContentError("a jigsaw has 2 to 9 pieces, not " + std::to_string(count));
  const int W = whole.Width(), H = whole.Height();
  std::vector<uint8_t> solid(static_cast<size_t>(W) * H);
  for (size_t i = 0; i < solid.size(); ++i) solid[i] = whole.Pixels()[i].a >= kSolid;
  Area full(solid, W, H);
  if (full.Of({0, 0, W, H}) < count * 64) throw ContentError("the picture has too little animal for " + std::to_string(count) + " pieces");
  // The search runs on a copy about 150 cells across.
  const int f = std::max(1, static_cast<int>(std::ceil(std::max(W, H) / 150.0)));
  const int cw = (W + f - 1) / f, ch = (H + f - 1) / f;
  std::vector<uint8_t> coarse(static_cast<size_t>(cw) * ch);
  for (int y = 0; y < ch; ++y)
    for (int x = 0; x < cw; ++x) {
      Rect block{x * f, y * f, std::min(W, x * f + f), std::min(H, y * f + f)};
      coarse[static_cast<size_t>(y) * cw + x] = 2 * full.Of(block) >= static_cast<int64_t>(block.W()) * block.H();
    }
  Area small(coarse, cw, ch);
  Layout layout(small);
  std::vector<Rect> cells;
  layout.Leaves({0, 0, cw, ch}, {0, 0, W, H}, count, full, cells);

  Labels labels(W, H);
  for (size_t c = 0; c < cells.size(); ++c)
    for (int y = cells[c].y0; y < cells[c].y1; ++y)
      for (int x = cells[c].x0; x < cells[c].x1; ++x)
        if (solid[static_cast<size_t>(y) * W + x]) labels.At(x, y) = static_cast<int>(c);
  JoinStrayBlobs(labels, count);
  AddKnobs(labels, whole, count, seed);
  GrowIntoFaintPixels(labels.All(), whole);

  // Hit cells: each piece's cut rectangle, shrunk to where the piece is.
  // Cut rectangles tile the picture, so cells never overlap.
  struct Made {
    Rect cell;
    Piece piece;
  };
  std::vector<Made> made;
  Image map = OutlineMap(whole, labels);
  const int margin = 2;
  for (int id = 0; id < count; ++id) {
    Rect cut = cells[static_cast<size_t>(id)];
    Rect box{cut.x1, cut.y1, cut.x0, cut.y0};
    for (int y = cut.y0; y < cut.y1; ++y)
      for (int x = cut.x0; x < cut.x1; ++x)
        if (labels.At(x, y) == id && solid[static_cast<size_t>(y) * W + x])
          box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1), std::max(box.y1, y + 1)};
    if (box.W() <= 0) throw ContentError("jigsaw piece " + std::to_string(id + 1) + " would be empty");
    auto mask = PieceMask(labels, whole, id);
    Box crop;
    Made m{box, MaskedPiece(whole, mask, margin, &crop)};
    m.piece.outline = Crop(Masked(map, mask), crop);
    m.piece.hasCell = true;
    m.piece.cellX = (box.x0 + box.x1) / 2.0 - W / 2.0;
    m.piece.cellY = H / 2.0 - (box.y0 + box.y1) / 2.0;
    m.piece.cellW = box.W();
    m.piece.cellH = box.H();
    made.push_back(std::move(m));
  }
  // Reading order: top band first, left to right within a band.
  const double band = H / 4.0;
  std::stable_sort(made.begin(), made.end(), [&](const Made& a, const Made& b) {
    auto key = [&](const Made& m) { return std::floor((m.cell.y0 + m.cell.y1) / 2.0 / band); };
    if (key(a) != key(b)) return key(a) < key(b);
    return a.cell.x0 + a.cell.x1 < b.cell.x0 + b.cell.x1;
  });
  PieceSet set;
  set.width = W;
  set.height = H;
  for (Made& m : made) set.pieces.push_back(std::move(m.piece));
  return set;
}

}  // namespace contentgen
