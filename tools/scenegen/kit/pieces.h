// A picture the content build cut into pieces (a jigsaw's pieces and their
// outlines, a letter's body and dots), read from its pieces.json in world
// units: a piece placed at the whole picture's position plus (x, y) sits
// where it belongs.
#pragma once

#include <string>
#include <vector>

namespace scenegen::kit {

struct PicturePiece {
  std::string picture;
  std::string outline;  // empty for pieces without one (letters)
  double x, y, w, h;    // the piece's picture: centre and size
  double cx, cy, cw, ch;  // its cell without tabs (the picture's box when the cut has no cells)
};

// Throws, naming the file, when it is missing or incomplete.
std::vector<PicturePiece> ReadPieces(const std::string& piecesJson, double pixelsPerUnit);

}  // namespace scenegen::kit
