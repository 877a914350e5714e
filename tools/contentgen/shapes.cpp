/*
 * Turns table entries for flat shapes into finished images, game piece files and the JSON that
 * describes them. Each shape entry goes through ReadPiece, which checks it and builds a one-layer
 * drawing, and then through Paint. ShapePicture crops that to a single picture. MakeComposite
 * paints each piece alone on the full canvas, cuts it out, then reassembles the cut pieces into
 * the finished picture and the map. CompositeOutputs names the main files without drawing, so its
 * list has to stay in step with what MakeComposite writes.
 */
#include "shapes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <optional>

#include "draw.h"
#include "piece_data.h"
#include "pieces.h"
#include "shade.h"
#include "silhouette.h"

namespace contentgen {
namespace {

using Json = nlohmann::ordered_json;

// One checked piece: the geometry that goes into the JSON beside the drawing layer made from the
// same numbers. The kind points into the static table of ShapeKinds, so it stays valid when the
// spec is copied.
struct PieceSpec {
  const ShapeKind* kind = nullptr;
  double x = 0, y = 0, w = 0, h = 0, rotate = 0, line = 0;
  Json layer;  // the drawing layer that paints it
};

// Matches the games' name exactly, case included, so "heart" is refused where "Heart" is found.
// The failure message lists every accepted name.
const ShapeKind& FindKind(const Node& n) {
  std::string type = n.String();
  for (const ShapeKind& k : ShapeKinds())
    if (type == k.name) return k;
  std::string names;
  for (const ShapeKind& k : ShapeKinds()) names += std::string(names.empty() ? "" : ", ") + k.name;
  n.Fail("unknown shape type '" + type + "' (one of " + names + ")");
}

// Rounded corners, as a share of the shape's smaller side: soft enough to
// look friendly, sharp enough that a triangle still has three corners.
double CornerShare(const ShapeKind& k) {
  std::string d = k.draw;
  if (d == "square" || d == "rectangle" || d == "triangle") return 0.09;
  if (d == "diamond" || d == "trapezium") return 0.07;
  if (d == "hexagon" || d == "parallelogram") return 0.05;
  if (d == "star") return 0.025;
  // Circles, ovals and hearts end here; a share of 0 makes ReadPiece leave the radius out of the
  // layer altogether.
  return 0;
}

// The defaults place a piece that has no "at"; callers pass the middle of their canvas. The fill
// and size are required, while rotation falls back to 0.
PieceSpec ReadPiece(const Node& p, double defaultX, double defaultY) {
  PieceSpec s;
  s.kind = &FindKind(p.At("shape"));
  s.x = defaultX;
  s.y = defaultY;
  if (auto at = p.Find("at")) std::tie(s.x, s.y) = at->Pair();
  Node size = p.At("size");
  // A single number gives both sides, so circles and squares written this way pass the equal-sides
  // test below without further care.
  if (size.IsNumber()) {
    s.w = s.h = size.Number(8, 4000);
  } else {
    std::tie(s.w, s.h) = size.Pair();
    if (s.w < 8 || s.h < 8 || s.w > 4000 || s.h > 4000) size.Fail("sizes run from 8 to 4000 pixels");
  }
  std::string d = s.kind->draw;
  if ((d == "circle" || d == "square") && s.w != s.h) size.Fail(std::string("a ") + s.kind->name + " is as wide as it is tall");
  s.rotate = p.Number("rotate", 0, -360, 360);
  Node fill = p.At("fill");
  double m = std::min(s.w, s.h);
  // The rim is 6% of the smaller side, held between 5 and 14 pixels: a side of 100 gives 6, a side
  // of 60 gives 5 instead of 3.6, and a side of 300 gives 14 instead of 18.
  s.line = std::clamp(m * 0.06, 5.0, 14.0);
  s.layer = Json{{"shape", d},
                 {"at", {s.x, s.y}},
                 {"size", {s.w, s.h}},
                 {"rotate", s.rotate},
                 {"fill", Json{{"linear", {Shade(fill, 0.35), fill.String()}}}},
                 {"stroke", Shade(fill, -0.38)},
                 {"line", s.line}};
  // A square with a side of 200 gets a radius of 0.09 * 200 = 18 pixels.
  if (double r = CornerShare(*s.kind) * m; r > 0) s.layer["radius"] = r;
  if (auto t = p.Find("top")) {
    if (d != "trapezium") t->Fail("only a Trapezius has a 'top'");
    s.layer["top"] = t->Number(0.05, 1);
  }
  if (auto sl = p.Find("slant")) {
    if (d != "parallelogram") sl->Fail("only a Parallelogram has a 'slant'");
    s.layer["slant"] = sl->Number(0, 0.45);
  }
  p.Done();
  return s;
}

Image Paint(const PieceSpec& s, int w, int h, const std::string& where) {
  Json layers = Json::array({s.layer});
  return DrawLayers(Node(layers, where), w, h);
}

std::string Lower(std::string s) {
  // The cast to unsigned char matters because tolower is undefined for negative values, which a
  // plain char can hold.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Makes the parent folders first, so callers may write into a folder that does not exist yet. A
// failed write becomes a ContentError and ends the job.
void SavePng(const Image& img, const std::string& path) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::string err;
  if (!WritePng(img, path, &err)) throw ContentError(err);
}

std::pair<int, int> CanvasSize(const Node& entry) {
  auto [w, h] = entry.At("size").Pair();
  // The whole-number test comes before the casts to int, so a size such as 512.5 is refused and
  // not silently cut down.
  if (w < 16 || h < 16 || w > 4096 || h > 4096 || w != std::floor(w) || h != std::floor(h))
    entry.At("size").Fail("expected whole pixel sizes from 16 to 4096");
  return {static_cast<int>(w), static_cast<int>(h)};
}

Node PiecesOf(const Node& entry) {
  Node pieces = entry.At("pieces");
  if (!pieces.IsArray() || pieces.Size() == 0) pieces.Fail("expected a list of at least one piece");
  return pieces;
}

}  // namespace

const std::vector<ShapeKind>& ShapeKinds() {
  // Built once and never changed, which is what lets FindKind hand out references and PieceSpec
  // keep a pointer.
  static const std::vector<ShapeKind> kinds = {
      {"Circle", 0, "circle"},   {"Triangle", 1, "triangle"}, {"Square", 2, "square"},     {"Rectangle", 3, "rectangle"},
      {"Diamond", 4, "diamond"}, {"Hexagon", 5, "hexagon"},   {"Heart", 6, "heart"},       {"Star", 7, "star"},
      {"Oval", 8, "oval"},       {"Trapezius", 9, "trapezium"}, {"Parallelogram", 10, "parallelogram"}};
  return kinds;
}

Image ShapePicture(const Node& entry) {
  if (!entry.IsObject()) entry.Fail("expected an object");
  // The entry is read twice: the first pass learns the size and rim width, the second places the
  // shape in the middle of the canvas worked out from them. A 300 by 300 shape has a diagonal of
  // about 424.3, plus 2 * 14 for the rim and 8 spare, which gives a side of 461.
  PieceSpec probe = ReadPiece(entry, 0, 0);
  // A canvas that holds the shape at any rotation, with room for its rim.
  int side = static_cast<int>(std::ceil(std::hypot(probe.w, probe.h) + 2 * probe.line + 8));
  PieceSpec s = ReadPiece(entry, side / 2.0, side / 2.0);
  Image img = Paint(s, side, side, entry.Where());
  Box b = OpaqueBounds(img, 0);
  // Leaves two pixels round the painted area on each side.
  return Crop(img, {b.x - 2, b.y - 2, b.w + 4, b.h + 4});
}

// Counts the pieces but does not read them, so a bad shape or size inside a piece comes to light
// when MakeComposite runs. Piece and outline files are numbered from 1.
std::vector<std::string> CompositeOutputs(const Node& entry, const std::string& rel) {
  if (!entry.IsObject()) entry.Fail("expected an object");
  CanvasSize(entry);
  size_t n = PiecesOf(entry).Size();
  std::vector<std::string> out = {rel + ".png", rel + "/map.png", rel + "/pieces.json"};
  if (entry.Has("decor")) out.push_back(rel + "/decor.png");
  for (size_t i = 1; i <= n; ++i) {
    out.push_back(rel + "/piece_" + std::to_string(i) + ".png");
    out.push_back(rel + "/outline_" + std::to_string(i) + ".png");
  }
  return out;
}

std::vector<std::string> MakeComposite(const Node& entry, const std::string& outDir, const std::string& rel,
                                       const std::string& voiceDir) {
  auto [W, H] = CanvasSize(entry);
  Node pieces = PiecesOf(entry);
  PieceSet set;
  set.width = W;
  set.height = H;
  // The specs, the kinds and the set's pieces are filled together in one loop, so the same index
  // means the same piece in all of them.
  std::vector<PieceSpec> specs;
  std::vector<std::string> kinds;
  for (size_t i = 0; i < pieces.Size(); ++i) {
    Node p = pieces.Item(i);
    PieceSpec s = ReadPiece(p, W / 2.0, H / 2.0);
    Image img = Paint(s, W, H, p.Where());
    Box b = OpaqueBounds(img, 0);
    // At least one clear pixel is needed on each side: on a canvas 800 wide the paint must lie
    // within 1 to 799. Testing the full-canvas image before it is cropped catches a shape that the
    // canvas edge would have cut off.
    if (b.x < 1 || b.y < 1 || b.x + b.w > W - 1 || b.y + b.h > H - 1) p.Fail("the piece reaches the edge of the canvas");
    // Room round the crop for the outline's soft edge.
    set.pieces.push_back(CropPiece(img, W, H, 3));
    specs.push_back(s);
    kinds.push_back(s.kind->name);
  }
  // What of the picture is no piece (a kite's tail), painted under them.
  std::optional<Image> decor;
  if (auto d = entry.Find("decor")) decor = DrawLayers(*d, W, H);
  entry.Done();
  std::vector<int> segments;
  try {
    segments = Segments(kinds);
  } catch (const ContentError& e) {
    // The error is raised again on the list of pieces, so the message points at the table entry.
    pieces.Fail(e.what());
  }
  std::vector<const Image*> pictures;
  // Pointers are taken only now that the list has stopped growing, since adding a piece could move
  // the earlier ones in memory.
  for (const Piece& pc : set.pieces) pictures.push_back(&pc.picture);
  const std::vector<size_t> looks = Looks(kinds, pictures);
  // The finished picture is the pieces laid over each other (on the
  // decor), so a game that swaps the placed pieces for it changes nothing
  // the child sees.
  Image laid(W, H);
  std::vector<Placed> placed;
  // The rim is 0.8% of the canvas's smaller side, at least 3 pixels: 600 gives 4.8, rounded to 5,
  // while 300 gives 2.4 and is raised to 3.
  const int rim = std::max(3, static_cast<int>(std::lround(std::min(W, H) * 0.008)));
  std::vector<Json> perPiece;
  for (size_t i = 0; i < set.pieces.size(); ++i) {
    Piece& pc = set.pieces[i];
    const PieceSpec& s = specs[i];
    // Offsets run from the canvas centre to the piece's centre with y upwards, while images count
    // from the top left. With W = 800, an offset of 100 and a picture 200 wide, left is 400 + 100
    // - 100 = 400.
    int left = static_cast<int>(std::lround(W / 2.0 + pc.offsetX - pc.picture.Width() / 2.0));
    int top = static_cast<int>(std::lround(H / 2.0 - pc.offsetY - pc.picture.Height() / 2.0));
    Over(laid, pc.picture, left, top);
    placed.push_back({&pc.picture, left, top});
    pc.outline = Silhouette(pc.picture, {0.35f, 0.8f, rim});
    // Table coordinates are y down and the game's are y up, so the vertical offset and the
    // rotation change sign. The test for zero keeps "-0.0" out of the JSON. Looks are stored
    // counting from 1.
    perPiece.push_back(Json{{"shapeType", s.kind->value},
                            {"shapeTypeName", s.kind->name},
                            {"segment", segments[i]},
                            {"look", looks[i] + 1},
                            {"voice", voiceDir + "/" + Lower(s.kind->name) + ".wav"},
                            {"shape", Json{{"offset", {s.x - W / 2.0, H / 2.0 - s.y}},
                                           {"size", {s.w, s.h}},
                                           {"rotation", s.rotate == 0 ? 0.0 : -s.rotate}}},
                            {"polygon", PolygonJson(HullPolygon(pc.picture, 12))}});
  }
  // The map lies over pieces already placed (the games draw it above
  // them), so its body stays faint and its rims do the showing. The decor
  // is on it from the start, where no piece will lie over it.
  Image map = SilhouetteMap(placed, W, H, {0.22f, 0.85f, rim});
  Image whole = laid;
  if (decor) {
    Image bare = *decor;
    // Fades the decor by how much the pieces cover it. Colours are premultiplied by alpha, so all
    // four channels are scaled alike; under a piece pixel of alpha 0.75 a quarter of the decor
    // remains.
    for (size_t i = 0; i < bare.Pixels().size(); ++i) {
      const float open = 1 - laid.Pixels()[i].a;
      Rgba& p = bare.Pixels()[i];
      p = {p.r * open, p.g * open, p.b * open, p.a * open};
    }
    Over(bare, map);
    map = std::move(bare);
    whole = *decor;
    Over(whole, laid);
  }
  SavePng(whole, outDir + "/" + rel + ".png");
  SavePng(map, outDir + "/" + rel + "/map.png");
  // The last part of the path names the spoken word: "pictures/shapes/house" gives "house.wav" in
  // the voice folder.
  std::string name = std::filesystem::path(rel).filename().string();
  Json extra{{"map", rel + "/map.png"}, {"voice", voiceDir + "/" + name + ".wav"}};
  if (decor) {
    SavePng(*decor, outDir + "/" + rel + "/decor.png");
    extra["decor"] = rel + "/decor.png";
  }
  auto files = WriteGamePieces(set, outDir, outDir + "/" + rel, rel + ".png", extra, perPiece);
  files.push_back(rel + ".png");
  files.push_back(rel + "/map.png");
  if (decor) files.push_back(rel + "/decor.png");
  return files;
}

}  // namespace contentgen
