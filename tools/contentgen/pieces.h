// Pictures cut into pieces that put back together give the whole again:
// Persian letters split into their connected parts (body and dots), and
// jigsaw pieces cut from an animal's silhouette.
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
  Image outline;  // jigsaw only: where the piece belongs, same size and offset
  double offsetX = 0, offsetY = 0;
  // Jigsaw only: where a touch or a drop counts for the piece (centre
  // relative to the whole's centre, x right and y up; size). Cells of one
  // jigsaw never overlap, so a drop finds at most one outline.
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

// Cuts the opaque part of `whole` (the animal, on a transparent ground)
// into `count` (2..9) pieces of about equal area, each one connected
// region, with round knobs between them where they fit (sides chosen by
// `seed`), in reading order. Neighbours overlap by their soft edge, so the
// pieces laid together in any order give the picture without seams. Each
// outline is the piece's part of the silhouette map: a pale fill, a rim
// and the dividing lines between the pieces.
PieceSet CutJigsaw(const Image& whole, int count, unsigned seed);

// `img` times a weight per pixel.
Image Masked(const Image& img, const std::vector<float>& mask);
// The part of `whole` that `mask` weighs, cropped to what shows plus
// `margin` pixels; `crop`, when given, receives the box cut out.
Piece MaskedPiece(const Image& whole, const std::vector<float>& mask, int margin, Box* crop = nullptr);

// Gives each unlabelled pixel of `whole` that shows at all the label of the
// part it touches, growing outwards from every labelled pixel at once.
// `label` holds one label a pixel, row by row, -1 for none.
void GrowIntoFaintPixels(std::vector<int>& label, const Image& whole);

// Writes piece_<i>.png (and outline_<i>.png), i from 1, into `dir`, and
// `dir`/pieces.json describing them with paths relative to `assetRoot`;
// `whole` names the uncut picture there. Returns the files written.
std::vector<std::string> WritePieces(const PieceSet& set, const std::string& assetRoot, const std::string& dir,
                                     const std::string& whole);

}  // namespace contentgen
