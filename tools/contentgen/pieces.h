// Pictures cut into pieces that put back together give the whole again:
// Persian letters split into their connected parts (body and dots), and
// jigsaw pieces with interlocking tabs cut from a picture.
//
// Every piece keeps its own pixels at full resolution; `offset` is the
// piece picture's centre relative to the whole picture's centre, in pixels,
// x to the right and y upwards (the world's axes), so a game that puts the
// whole at P puts piece i at P + offset_i / pixelsPerUnit.
#pragma once

#include <string>
#include <vector>

#include "image.h"

namespace contentgen {

struct Piece {
  Image picture;
  Image outline;  // jigsaw only: where the piece belongs
  double offsetX = 0, offsetY = 0;
  // Jigsaw only: the piece's cell without its tabs (centre relative to the
  // whole's centre, x right and y up; size), where a drop on its outline
  // counts. Cells tile the picture, so they never overlap.
  bool hasCell = false;
  double cellX = 0, cellY = 0, cellW = 0, cellH = 0;
};

struct PieceSet {
  int width = 0, height = 0;  // of the whole picture
  std::vector<Piece> pieces;
};

// Splits a picture into its 8-connected parts, biggest first, the rest from
// right to left. Faint edge pixels join the part they touch, so the parts'
// pixels add up to the picture exactly.
PieceSet SplitComponents(const Image& whole);

// Cuts `whole` into `count` (4..9) jigsaw pieces in rows, with one
// bezier tab or blank on every inner edge, chosen by `seed`. Each piece has
// a soft grey silhouette with a darker rim as its outline.
PieceSet CutJigsaw(const Image& whole, int count, unsigned seed);
// How the pieces are laid out: pieces per row, top to bottom.
std::vector<int> JigsawRows(int count);

// Writes piece_<i>.png (and outline_<i>.png), i from 1, into `dir`, and
// `dir`/pieces.json describing them with paths relative to `assetRoot`;
// `whole` names the uncut picture there. Returns the files written.
std::vector<std::string> WritePieces(const PieceSet& set, const std::string& assetRoot, const std::string& dir,
                                     const std::string& whole);

}  // namespace contentgen
