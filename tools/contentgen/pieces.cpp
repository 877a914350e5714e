/*
 * Splits a picture into its connected parts and writes piece sets as PNG files with a pieces.json.
 * Splitting labels the solid pixels by flood fill, lets the faint ones join, then measures and
 * orders the parts and cuts one masked piece for each label. Masking, cropping and the spreading
 * of labels stand on their own and work on a mask or label array laid out row by row. WritePieces
 * takes a PieceSet however it was made and leaves out the outline and cell of pieces that have
 * none.
 */
#include "pieces.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <fstream>
#include <nlohmann/json.hpp>

#include "node.h"
#include "piece_data.h"

namespace contentgen {

// Colour is scaled together with alpha, so masks whose weights add up to 1 at a pixel give pieces
// that add up to that pixel. The mask may not hold more entries than the picture has pixels.
Image Masked(const Image& img, const std::vector<float>& mask) {
  Image out(img.Width(), img.Height());
  for (size_t i = 0; i < mask.size(); ++i) {
    const Rgba& p = img.Pixels()[i];
    float m = mask[i];
    out.Pixels()[i] = {p.r * m, p.g * m, p.b * m, p.a * m};
  }
  return out;
}

Piece MaskedPiece(const Image& whole, const std::vector<float>& mask, int margin, Box* crop) {
  // The margin stays within the picture, so the pieces do too.
  return CropPiece(Masked(whole, mask), whole.Width(), whole.Height(), margin, true, crop);
}

void GrowIntoFaintPixels(std::vector<int>& label, const Image& whole) {
  const int w = whole.Width(), h = whole.Height();
  std::deque<std::pair<int, int>> queue;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (label[static_cast<size_t>(y) * w + x] >= 0) queue.push_back({x, y});
  while (!queue.empty()) {
    auto [x, y] = queue.front();
    queue.pop_front();
    const int own = label[static_cast<size_t>(y) * w + x];
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        int nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
        int& l = label[static_cast<size_t>(ny) * w + nx];
        if (l >= 0 || whole.At(nx, ny).a <= 0) continue;
        // Labelling before queueing lets a pixel enter the queue once. Where two parts reach it in
        // the same round, the one queued earlier wins; fully clear pixels stop the spread.
        l = own;
        queue.push_back({nx, ny});
      }
  }
}

PieceSet SplitComponents(const Image& whole) {
  const int w = whole.Width(), h = whole.Height();
  // A bridge of alpha 0.1 between two dots does not join them, yet its pixels still get a label
  // later.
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
      // The fill runs to its end before the scan goes on, so a solid pixel still unlabelled after
      // it must start a new part.
      grow(solid);
    }
  // This waits until all solid parts have labels; the faint pixels are then shared out among them
  // instead of going to the first part found.
  GrowIntoFaintPixels(label, whole);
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
    // The area cannot be zero: each part was started by a pixel of alpha 0.25 or more.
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
    set.pieces.push_back(MaskedPiece(whole, mask, 1));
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
    // Rounds to half pixels: 12.26 becomes 24.52, then 25, then 12.5. Offsets from CropPiece are
    // halves already and stay as they are.
    j["offset"] = {std::round(p.offsetX * 2) / 2, std::round(p.offsetY * 2) / 2};
    j["size"] = {p.picture.Width(), p.picture.Height()};
    if (p.hasCell)
      j["cell"] = {std::round(p.cellX * 2) / 2, std::round(p.cellY * 2) / 2, std::round(p.cellW), std::round(p.cellH)};
    doc["pieces"].push_back(j);
  }
  // An ofstream does not create folders, so the caller must have made `dir`.
  std::ofstream out(dir + "/pieces.json");
  out << doc.dump(2) << "\n";
  if (!out) throw ContentError("cannot write " + dir + "/pieces.json");
  files.push_back(dir + "/pieces.json");
  return files;
}

}  // namespace contentgen
