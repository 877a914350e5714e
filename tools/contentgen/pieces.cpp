#include "pieces.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>

#include "draw.h"
#include "node.h"
#include "piece_data.h"

namespace contentgen {
namespace {

struct P2 {
  double x, y;
};
P2 operator+(P2 a, P2 b) { return {a.x + b.x, a.y + b.y}; }
P2 operator*(P2 a, double k) { return {a.x * k, a.y * k}; }

struct Cubic {
  P2 p0, c1, c2, p3;
};
using Edge = std::vector<Cubic>;

Edge Line(P2 a, P2 b) { return {{a, a + (b + a * -1) * (1.0 / 3), a + (b + a * -1) * (2.0 / 3), b}}; }

Edge Reversed(const Edge& e) {
  Edge r;
  for (auto it = e.rbegin(); it != e.rend(); ++it) r.push_back({it->p3, it->c2, it->c1, it->p0});
  return r;
}

// An edge from a to b with a knob of size L bulging to the left of the
// direction of travel (sign +1) or to the right (sign -1), its centre at
// fraction `at` of the way.
Edge TabEdge(P2 a, P2 b, double L, double at, int sign) {
  double len = std::hypot(b.x - a.x, b.y - a.y);
  P2 d{(b.x - a.x) / len, (b.y - a.y) / len};
  P2 n{d.y * sign, -d.x * sign};  // left of travel in a y-down picture is (dy, -dx)
  P2 c = a + d * (len * at);
  auto q = [&](double u, double v) { return c + d * (u * L) + n * (v * L); };
  Edge e = Line(a, q(-0.20, 0));
  const double k[4][8] = {
      {-0.20, 0, -0.10, 0.00, -0.07, 0.05, -0.09, 0.09},
      {-0.09, 0.09, -0.15, 0.14, -0.15, 0.30, 0.00, 0.30},
      {0.00, 0.30, 0.15, 0.30, 0.15, 0.14, 0.09, 0.09},
      {0.09, 0.09, 0.07, 0.05, 0.10, 0.00, 0.20, 0},
  };
  for (auto& s : k) e.push_back({q(s[0], s[1]), q(s[2], s[3]), q(s[4], s[5]), q(s[6], s[7])});
  Edge tail = Line(q(0.20, 0), b);
  e.insert(e.end(), tail.begin(), tail.end());
  return e;
}

void Append(std::vector<Cubic>& path, const Edge& e) { path.insert(path.end(), e.begin(), e.end()); }

// Coverage (0..1) of a closed path of cubics on a width x height grid.
std::vector<float> Coverage(const std::vector<Cubic>& path, int w, int h) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_move_to(cr, path[0].p0.x, path[0].p0.y);
  for (const Cubic& c : path) cairo_curve_to(cr, c.c1.x, c.c1.y, c.c2.x, c.c2.y, c.p3.x, c.p3.y);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  std::vector<float> m(static_cast<size_t>(w) * h);
  int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) m[static_cast<size_t>(y) * w + x] = data[static_cast<ptrdiff_t>(y) * stride + x] / 255.0f;
  cairo_surface_destroy(s);
  return m;
}

Image Outline(const Image& piece) {
  int w = piece.Width(), h = piece.Height();
  int rim = std::max(3, static_cast<int>(std::lround(std::max(w, h) * 0.02)));
  auto inner = ErodeAlpha(piece, rim);
  Image out(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      size_t i = static_cast<size_t>(y) * w + x;
      float a = piece.At(x, y).a;
      float edge = std::clamp(a - inner[i], 0.0f, 1.0f);
      // Light grey body at 35 %, a slate rim at 80 % on top.
      float fa = 0.35f * a, ra = 0.8f * edge;
      Rgba fill{0.45f * fa, 0.45f * fa, 0.52f * fa, fa};
      Rgba rimc{0.22f * ra, 0.22f * ra, 0.30f * ra, ra};
      float k = 1 - ra;
      out.At(x, y) = {rimc.r + fill.r * k, rimc.g + fill.g * k, rimc.b + fill.b * k, rimc.a + fill.a * k};
    }
  return Blur(out, 0.8f);
}

Piece MakePiece(const Image& whole, const std::vector<float>& mask, int margin) {
  int w = whole.Width(), h = whole.Height();
  Image full(w, h);
  for (size_t i = 0; i < mask.size(); ++i) {
    const Rgba& p = whole.Pixels()[i];
    float m = mask[i];
    full.Pixels()[i] = {p.r * m, p.g * m, p.b * m, p.a * m};
  }
  return CropPiece(full, w, h, margin);
}

}  // namespace

std::vector<int> JigsawRows(int count) {
  switch (count) {
    case 4: return {2, 2};
    case 5: return {2, 3};
    case 6: return {3, 3};
    case 7: return {2, 3, 2};
    case 8: return {3, 2, 3};
    case 9: return {3, 3, 3};
    default: return {};
  }
}

PieceSet CutJigsaw(const Image& whole, int count, unsigned seed) {
  auto rows = JigsawRows(count);
  if (rows.empty()) throw ContentError("a jigsaw has 4 to 9 pieces, not " + std::to_string(count));
  const int W = whole.Width(), H = whole.Height(), R = static_cast<int>(rows.size());
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> jitter(-1, 1);
  auto flip = [&] { return (rng() & 1) ? 1 : -1; };
  std::vector<double> ys(static_cast<size_t>(R) + 1);
  for (int r = 0; r <= R; ++r) ys[static_cast<size_t>(r)] = static_cast<double>(H) * r / R;
  // Column cuts per row, nudged a little so rows do not look machine-made.
  std::vector<std::vector<double>> xs(static_cast<size_t>(R));
  for (int r = 0; r < R; ++r) {
    int c = rows[static_cast<size_t>(r)];
    auto& v = xs[static_cast<size_t>(r)];
    v.push_back(0);
    for (int k = 1; k < c; ++k) v.push_back(static_cast<double>(W) * k / c + jitter(rng) * 0.04 * W / c);
    v.push_back(W);
  }
  double rowH = static_cast<double>(H) / R;
  // Vertical edges: row r, cut k (1..c-1), top to bottom.
  std::vector<std::vector<Edge>> vertical(static_cast<size_t>(R));
  for (int r = 0; r < R; ++r) {
    auto& v = xs[static_cast<size_t>(r)];
    vertical[static_cast<size_t>(r)].resize(v.size());
    double cellW = static_cast<double>(W) / rows[static_cast<size_t>(r)];
    for (size_t k = 1; k + 1 < v.size(); ++k) {
      double L = std::min(rowH, cellW * 1.1) * (0.95 + 0.1 * jitter(rng));
      vertical[static_cast<size_t>(r)][k] =
          TabEdge({v[k], ys[static_cast<size_t>(r)]}, {v[k], ys[static_cast<size_t>(r) + 1]}, L, 0.5 + 0.05 * jitter(rng), flip());
    }
  }
  // Horizontal boundaries between rows r-1 and r: segments between the
  // union of both rows' cuts, left to right, keyed by their left end.
  std::vector<std::map<double, Edge>> horizontal(static_cast<size_t>(R));
  for (int r = 1; r < R; ++r) {
    std::vector<double> br = xs[static_cast<size_t>(r) - 1];
    br.insert(br.end(), xs[static_cast<size_t>(r)].begin(), xs[static_cast<size_t>(r)].end());
    std::sort(br.begin(), br.end());
    br.erase(std::unique(br.begin(), br.end()), br.end());
    double y = ys[static_cast<size_t>(r)];
    // Where rows of different widths meet, short stretches between two
    // cuts stay straight: a tiny knob there would be fiddly for small hands.
    double narrowest = static_cast<double>(W) / std::max(rows[static_cast<size_t>(r) - 1], rows[static_cast<size_t>(r)]);
    for (size_t i = 0; i + 1 < br.size(); ++i) {
      double len = br[i + 1] - br[i];
      Edge e;
      if (len < 0.6 * narrowest) {
        e = Line({br[i], y}, {br[i + 1], y});
      } else {
        double L = std::min(len, rowH * 1.1) * (0.95 + 0.1 * jitter(rng));
        e = TabEdge({br[i], y}, {br[i + 1], y}, L, 0.5 + 0.05 * jitter(rng), flip());
      }
      horizontal[static_cast<size_t>(r)][br[i]] = e;
    }
  }
  // The top boundary of row r between x0 and x1, left to right.
  auto boundary = [&](int r, double x0, double x1) {
    Edge e;
    if (r == 0 || r == R) {
      double y = ys[static_cast<size_t>(r)];
      return Line({x0, y}, {x1, y});
    }
    for (auto& [left, seg] : horizontal[static_cast<size_t>(r)])
      if (left >= x0 && left < x1) Append(e, seg);
    return e;
  };
  std::vector<std::vector<float>> masks;
  struct Cell {
    double x, y, w, h;
  };
  std::vector<Cell> cells;
  for (int r = 0; r < R; ++r) {
    auto& v = xs[static_cast<size_t>(r)];
    double y0 = ys[static_cast<size_t>(r)], y1 = ys[static_cast<size_t>(r) + 1];
    for (size_t k = 0; k + 1 < v.size(); ++k) {
      double x0 = v[k], x1 = v[k + 1];
      std::vector<Cubic> path;
      Append(path, boundary(r, x0, x1));
      Append(path, k + 2 < v.size() ? vertical[static_cast<size_t>(r)][k + 1] : Line({x1, y0}, {x1, y1}));
      Append(path, Reversed(boundary(r + 1, x0, x1)));
      Append(path, k > 0 ? Reversed(vertical[static_cast<size_t>(r)][k]) : Line({x0, y1}, {x0, y0}));
      masks.push_back(Coverage(path, W, H));
      cells.push_back({(x0 + x1) / 2 - W / 2.0, H / 2.0 - (y0 + y1) / 2, x1 - x0, y1 - y0});
    }
  }
  // The pieces tile the picture, so true coverages add up to 1 at every
  // pixel; the rasteriser's do not quite along the seams. Dividing by the
  // sum makes the pieces a partition again.
  for (size_t i = 0; i < masks[0].size(); ++i) {
    float sum = 0;
    for (auto& m : masks) sum += m[i];
    if (sum > 0)
      for (auto& m : masks) m[i] /= sum;
  }
  PieceSet set;
  set.width = W;
  set.height = H;
  const int margin = 3;  // room for the outline's soft edge
  for (size_t m = 0; m < masks.size(); ++m) {
    auto& mask = masks[m];
    Piece p = MakePiece(whole, mask, margin);
    p.hasCell = true;
    p.cellX = cells[m].x;
    p.cellY = cells[m].y;
    p.cellW = cells[m].w;
    p.cellH = cells[m].h;
    if (p.picture.Empty() || OpaqueBounds(p.picture, 0.5f).w == 0)
      throw ContentError("jigsaw piece " + std::to_string(set.pieces.size() + 1) +
                         " would be empty: give the picture a backdrop");
    p.outline = Outline(p.picture);
    set.pieces.push_back(std::move(p));
  }
  return set;
}

PieceSet SplitComponents(const Image& whole) {
  const int w = whole.Width(), h = whole.Height();
  constexpr float kSolid = 0.25f;  // pixels that decide connectivity
  std::vector<int> label(static_cast<size_t>(w) * h, -1);
  auto idx = [w](int x, int y) { return static_cast<size_t>(y) * w + x; };
  std::deque<std::pair<int, int>> queue;
  // Spreads each queued pixel's label to its unlabelled 8-neighbours whose
  // alpha passes `joins`, until the queue is empty.
  auto grow = [&](auto joins) {
    while (!queue.empty()) {
      auto [cx, cy] = queue.front();
      queue.pop_front();
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          int nx = cx + dx, ny = cy + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          if (label[idx(nx, ny)] >= 0 || !joins(whole.At(nx, ny).a)) continue;
          label[idx(nx, ny)] = label[idx(cx, cy)];
          queue.push_back({nx, ny});
        }
    }
  };
  auto solid = [](float a) { return a >= kSolid; };
  int count = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (label[idx(x, y)] >= 0 || !solid(whole.At(x, y).a)) continue;
      label[idx(x, y)] = count++;
      queue.push_back({x, y});
      grow(solid);
    }
  // Faint pixels join the nearest part, growing outwards from all at once.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (label[idx(x, y)] >= 0) queue.push_back({x, y});
  grow([](float a) { return a > 0; });
  struct Part {
    int id;
    double area = 0, cx = 0, cy = 0;
  };
  std::vector<Part> parts(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) parts[static_cast<size_t>(i)].id = i;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int l = label[idx(x, y)];
      if (l < 0) continue;
      Part& p = parts[static_cast<size_t>(l)];
      double a = whole.At(x, y).a;
      p.area += a;
      p.cx += x * a;
      p.cy += y * a;
    }
  for (Part& p : parts) {
    p.cx /= p.area;
    p.cy /= p.area;
  }
  std::sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.area > b.area; });
  if (parts.size() > 2)
    std::sort(parts.begin() + 1, parts.end(), [](const Part& a, const Part& b) {
      return std::fabs(a.cx - b.cx) > 1 ? a.cx > b.cx : a.cy < b.cy;
    });
  PieceSet set;
  set.width = w;
  set.height = h;
  for (const Part& part : parts) {
    std::vector<float> mask(label.size());
    for (size_t i = 0; i < label.size(); ++i) mask[i] = label[i] == part.id ? 1.0f : 0.0f;
    set.pieces.push_back(MakePiece(whole, mask, 1));
  }
  return set;
}

std::vector<std::string> WritePieces(const PieceSet& set, const std::string& assetRoot, const std::string& dir,
                                     const std::string& whole) {
  std::vector<std::string> files;
  nlohmann::ordered_json doc;
  doc["whole"] = whole;
  doc["size"] = {set.width, set.height};
  doc["pieces"] = nlohmann::ordered_json::array();
  std::string rel = dir.substr(assetRoot.size() + 1);
  for (size_t i = 0; i < set.pieces.size(); ++i) {
    const Piece& p = set.pieces[i];
    std::string n = std::to_string(i + 1);
    std::string err;
    if (!WritePng(p.picture, dir + "/piece_" + n + ".png", &err)) throw ContentError(err);
    files.push_back(dir + "/piece_" + n + ".png");
    nlohmann::ordered_json j;
    j["picture"] = rel + "/piece_" + n + ".png";
    if (!p.outline.Empty()) {
      if (!WritePng(p.outline, dir + "/outline_" + n + ".png", &err)) throw ContentError(err);
      files.push_back(dir + "/outline_" + n + ".png");
      j["outline"] = rel + "/outline_" + n + ".png";
    }
    j["offset"] = {std::round(p.offsetX * 2) / 2, std::round(p.offsetY * 2) / 2};
    j["size"] = {p.picture.Width(), p.picture.Height()};
    if (p.hasCell)
      j["cell"] = {std::round(p.cellX * 2) / 2, std::round(p.cellY * 2) / 2, std::round(p.cellW), std::round(p.cellH)};
    doc["pieces"].push_back(j);
  }
  std::ofstream out(dir + "/pieces.json");
  out << doc.dump(2) << "\n";
  if (!out) throw ContentError("cannot write " + dir + "/pieces.json");
  files.push_back(dir + "/pieces.json");
  return files;
}

}  // namespace contentgen
