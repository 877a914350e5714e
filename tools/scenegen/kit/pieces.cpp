/*
 * Reads a picture's piece list and divides pixel offsets and sizes by the pixels per unit: 150
 * pixels at 100 become 1.5 units.
 */
#include "kit/pieces.h"

#include <stdexcept>

#include "kit/json_io.h"

namespace scenegen::kit {

std::vector<PicturePiece> ReadPieces(const std::string& piecesJson, double ppu) {
  const Json meta = ReadJson(piecesJson);
  std::vector<PicturePiece> pieces;
  // ReadJson stays outside because its errors already name the file; missing keys and wrong types
  // found here get the name added below.
  try {
    for (const Json& p : meta.at("pieces")) {
      const auto& off = p.at("offset");
      const auto& size = p.at("size");
      // Without a cell the piece's own box stands in, so cx, cy, cw and ch equal x, y, w and h.
      const Json cell = p.contains("cell") ? p.at("cell") : Json::array({off[0], off[1], size[0], size[1]});
      pieces.push_back({p.at("picture"), p.value("outline", ""), off[0].get<double>() / ppu,
                        off[1].get<double>() / ppu, size[0].get<double>() / ppu, size[1].get<double>() / ppu,
                        cell[0].get<double>() / ppu, cell[1].get<double>() / ppu, cell[2].get<double>() / ppu,
                        cell[3].get<double>() / ppu});
    }
  } catch (const Json::exception& e) {
    throw std::runtime_error(piecesJson + ": " + e.what());
  }
  return pieces;
}

}  // namespace scenegen::kit
