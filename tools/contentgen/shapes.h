// The shapes game's content: the eleven flat shapes, and composite pictures
// built from them. A composite entry lists its pieces, each one of the
// eleven shape types at a place, size, rotation and colour on the
// composite's canvas; the tool draws every piece alone (bright fill, darker
// rim, rounded corners), lays them over each other in list order for the
// finished picture, and makes the outline map from their silhouettes.
#pragma once

#include <string>
#include <vector>

#include "image.h"
#include "node.h"

namespace contentgen {

// The shape types as the games number them; `name` is the games' own name.
struct ShapeKind {
  const char* name;  // "Trapezius"
  int value;         // 9
  const char* draw;  // the drawing's shape: "trapezium"
};
const std::vector<ShapeKind>& ShapeKinds();

// One shape on its own, drawn like a composite's piece:
// {"shape": "Heart", "size": 300 | [w, h], "rotate": deg, "fill": "#e53935"}.
Image ShapePicture(const Node& entry);

// The main files a composite entry makes under `rel` ("pictures/shapes/house"):
// rel.png, rel/map.png and rel/pieces.json. Checks the entry's shape.
std::vector<std::string> CompositeOutputs(const Node& entry, const std::string& rel);

// Renders and writes a composite: rel.png (finished), rel/map.png (outline
// map), rel/piece_<i>.png and rel/outline_<i>.png, rel/pieces.json naming
// each piece's shape type, segment, geometry and spoken name (voices under
// `voiceDir`). Returns the files written, relative to outDir.
std::vector<std::string> MakeComposite(const Node& entry, const std::string& outDir, const std::string& rel,
                                       const std::string& voiceDir);

}  // namespace contentgen
