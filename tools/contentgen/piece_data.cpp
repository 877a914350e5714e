/*
 * Decides which cut pieces of a picture can stand for one another and writes the descriptions that
 * go with them. Segments and Looks both take the kinds in piece order, and Looks relies on
 * LookAlike to compare two pictures by size, colour and overlap. CropPiece makes pieces in the
 * form WritePieces expects; WriteGamePieces has WritePieces write a set, then reads its
 * pieces.json back, extends it and replaces it. Nothing is kept in memory between calls.
 */
#include "piece_data.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <map>

#include "node.h"

namespace contentgen {

// Counts first and numbers second, because whether a piece gets 0 or 1 depends on pieces further
// down the list: dot, body, dot gives 1, 0, 2.
std::vector<int> Segments(const std::vector<std::string>& kinds) {
  std::map<std::string, int> total, seen;
  for (const auto& k : kinds) ++total[k];
  std::vector<int> out;
  for (const auto& k : kinds) {
    if (total[k] > 6) throw ContentError("at most six pieces of one kind can be told apart, not " + std::to_string(total[k]) + " of " + k);
    out.push_back(total[k] == 1 ? 0 : ++seen[k]);
  }
  return out;
}

namespace {

constexpr float kSolid = 0.5f;  // the part of a picture that reads as its shape

// The mean colour of the solid pixels, straight (not premultiplied).
Rgba SolidColour(const Image& img) {
  double r = 0, g = 0, b = 0;
  size_t n = 0;
  for (const Rgba& p : img.Pixels())
    if (p.a >= kSolid) {
      // Pixels hold colour times alpha, so dividing gives the colour back; the kSolid test keeps
      // the divisor at 0.5 or more.
      r += p.r / p.a;
      g += p.g / p.a;
      b += p.b / p.a;
      ++n;
    }
  if (n == 0) return {};
  return {static_cast<float>(r / n), static_cast<float>(g / n), static_cast<float>(b / n), 1};
}

}  // namespace

bool LookAlike(const Image& a, const Image& b) {
  const Box ba = OpaqueBounds(a, kSolid), bb = OpaqueBounds(b, kSolid);
  if (ba.w <= 0 || ba.h <= 0 || bb.w <= 0 || bb.h <= 0) return false;
  // A tenth of the larger size, but at least 3 pixels: 100 and 110 pass (10 against 11), 100 and
  // 112 do not (12 against 11).
  auto close = [](int x, int y) { return std::abs(x - y) <= std::max(3, std::max(x, y) / 10); };
  if (!close(ba.w, bb.w) || !close(ba.h, bb.h)) return false;
  const Rgba ca = SolidColour(a), cb = SolidColour(b);
  if (std::max({std::fabs(ca.r - cb.r), std::fabs(ca.g - cb.g), std::fabs(ca.b - cb.b)}) > 0.1f) return false;
  // The solid parts laid over each other, centre on centre, then nudged a
  // pixel or two: how much of the two they share at best.
  const int cx = (bb.x + bb.w / 2) - (ba.x + ba.w / 2), cy = (bb.y + bb.h / 2) - (ba.y + ba.h / 2);
  auto solid = [](const Image& img, int x, int y) {
    return x >= 0 && y >= 0 && x < img.Width() && y < img.Height() && img.At(x, y).a >= kSolid;
  };
  double best = 0;
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      const int ox = cx + dx, oy = cy + dy;
      size_t both = 0, either = 0;
      // The ranges run over both pictures in a's coordinates, negative where b sticks out to the
      // left or above; solid() answers false outside a picture.
      for (int y = std::min(0, -oy); y < std::max(a.Height(), b.Height() - oy); ++y)
        for (int x = std::min(0, -ox); x < std::max(a.Width(), b.Width() - ox); ++x) {
          const bool inA = solid(a, x, y), inB = solid(b, x + ox, y + oy);
          both += inA && inB;
          either += inA || inB;
        }
      if (either) best = std::max(best, static_cast<double>(both) / static_cast<double>(either));
    }
  return best >= 0.85;
}

std::vector<size_t> Looks(const std::vector<std::string>& kinds, const std::vector<const Image*>& pictures) {
  std::vector<size_t> looks;
  for (size_t i = 0; i < pictures.size(); ++i) {
    size_t look = i;
    // Only pieces that stand for themselves are candidates, so a result never points at a piece
    // that itself points elsewhere.
    for (size_t j = 0; j < i && look == i; ++j)
      if (looks[j] == j && kinds[j] == kinds[i] && LookAlike(*pictures[j], *pictures[i])) look = j;
    looks.push_back(look);
  }
  return looks;
}

Piece CropPiece(const Image& picture, int canvasW, int canvasH, int margin, bool keepInside, Box* crop) {
  Box b = OpaqueBounds(picture, 0);
  b = {b.x - margin, b.y - margin, b.w + 2 * margin, b.h + 2 * margin};
  if (keepInside) {
    const int x0 = std::max(0, b.x), y0 = std::max(0, b.y);
    const int x1 = std::min(picture.Width(), b.x + b.w), y1 = std::min(picture.Height(), b.y + b.h);
    b = {x0, y0, x1 - x0, y1 - y0};
  }
  if (crop) *crop = b;
  Piece p;
  p.picture = Crop(picture, b);
  // A box at x 10, 20 wide, on a canvas of 100 gives 20 - 50 = -30; the y line subtracts the other
  // way round because pixel rows count downwards.
  p.offsetX = (b.x + b.w / 2.0) - canvasW / 2.0;
  p.offsetY = canvasH / 2.0 - (b.y + b.h / 2.0);
  return p;
}

std::vector<std::string> WriteGamePieces(const PieceSet& set, const std::string& assetRoot, const std::string& dir,
                                         const std::string& whole, const nlohmann::ordered_json& extra,
                                         const std::vector<nlohmann::ordered_json>& perPiece) {
  auto files = WritePieces(set, assetRoot, dir, whole);
  std::string path = dir + "/pieces.json";
  nlohmann::ordered_json doc;
  {
    std::ifstream in(path);
    // Parsing without exceptions turns bad or missing input into a value that is no object, which
    // the next test reports.
    doc = nlohmann::ordered_json::parse(in, nullptr, false);
  }
  if (!doc.is_object() || doc["pieces"].size() != perPiece.size()) throw ContentError("cannot reread " + path);
  for (auto& [k, v] : extra.items()) doc[k] = v;
  for (size_t i = 0; i < perPiece.size(); ++i)
    for (auto& [k, v] : perPiece[i].items()) doc["pieces"][i][k] = v;
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp);
    out << doc.dump(2) << "\n";
    if (!out) throw ContentError("cannot write " + tmp);
  }
  std::filesystem::rename(tmp, path);
  // Strips the root and one slash, so assetRoot must come without a trailing slash.
  for (auto& f : files) f = f.substr(assetRoot.size() + 1);
  return files;
}

nlohmann::ordered_json PolygonJson(const std::vector<std::pair<double, double>>& polygon) {
  auto j = nlohmann::ordered_json::array();
  for (auto& [x, y] : polygon) j.push_back({x, y});
  return j;
}

}  // namespace contentgen
