/*
 * Numbers pieces among their own kind, cuts a picture down to a piece with its place on a canvas,
 * and adds game data to the pieces.json that WritePieces has made. That last step rereads the
 * file, merges keys into it and puts it back, so WritePieces has to succeed first.
 */
#include "piece_data.h"

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <map>

#include "node.h"

namespace contentgen {

std::vector<int> Segments(const std::vector<std::string>& kinds) {
  std::map<std::string, int> total, seen;
  for (const auto& k : kinds) ++total[k];
  std::vector<int> out;
  for (const auto& k : kinds) {
    if (total[k] > 6) throw ContentError("at most six pieces of one kind can be told apart, not " + std::to_string(total[k]) + " of " + k);
    // For kinds dot, body, dot the totals are 2 and 1, so the result is 1, 0, 2.
    out.push_back(total[k] == 1 ? 0 : ++seen[k]);
  }
  return out;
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
  p.offsetX = (b.x + b.w / 2.0) - canvasW / 2.0;
  // Rows count downwards but offsets upwards, hence the swapped subtraction: a box with y 0 and h
  // 11 on a canvas 100 high gives 50 - 5.5 = 44.5.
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
    doc = nlohmann::ordered_json::parse(in, nullptr, false);
  }
  // A failed parse yields a discarded value, which is not an object. perPiece needs one entry a
  // piece, since the loop below pairs them by index.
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
  for (auto& f : files) f = f.substr(assetRoot.size() + 1);
  return files;
}

nlohmann::ordered_json PolygonJson(const std::vector<std::pair<double, double>>& polygon) {
  auto j = nlohmann::ordered_json::array();
  for (auto& [x, y] : polygon) j.push_back({x, y});
  return j;
}

}  // namespace contentgen
