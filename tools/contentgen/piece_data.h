// What the games need to know of a cut picture beyond WritePieces' geometry:
// which piece is which (its segment among pieces of the same kind) and the
// extra keys of a pieces.json that the shapes and alphabet games read.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "pieces.h"

namespace contentgen {

// Segment numbers in list order: 0 for the only piece of its kind, 1, 2, ...
// for kinds that occur more than once. Throws ContentError when a kind
// occurs more than six times, which the games cannot number.
std::vector<int> Segments(const std::vector<std::string>& kinds);

// Whether two piece pictures look the same to a child: solid parts of one
// outline and size (give or take the pixel or two that anti-aliasing and
// the split between touching rims move) in the same colour.
bool LookAlike(const Image& a, const Image& b);

// For each piece, the first piece in list order of the same kind whose
// picture looks the same as its own (itself when none does): the piece
// whose picture the games show for it, so that look-alikes share one
// picture and each takes the others' copies.
std::vector<size_t> Looks(const std::vector<std::string>& kinds, const std::vector<const Image*>& pictures);

// Cuts `picture` to its visible pixels plus `margin`, recording where the
// crop lies relative to the centre of a canvas of canvasW x canvasH (x
// right, y up), as WritePieces expects. `keepInside` keeps the margin within
// the picture; `crop` receives the box cut out.
Piece CropPiece(const Image& picture, int canvasW, int canvasH, int margin, bool keepInside = false,
                Box* crop = nullptr);

// Writes the pieces with WritePieces, then adds `extra` to the document and
// `perPiece[i]` to piece i. Returns the files written, relative to assetRoot.
std::vector<std::string> WriteGamePieces(const PieceSet& set, const std::string& assetRoot, const std::string& dir,
                                         const std::string& whole, const nlohmann::ordered_json& extra,
                                         const std::vector<nlohmann::ordered_json>& perPiece);

// A polygon from HullPolygon as JSON pairs.
nlohmann::ordered_json PolygonJson(const std::vector<std::pair<double, double>>& polygon);

}  // namespace contentgen
