// The shapes and alphabet games' content: composites made only of the
// eleven shapes, pieces that lie back together into the finished picture,
// letters numbered as the games number them, and every picture and voice a
// pieces.json names built and of a sane length.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "audio.h"
#include "image.h"
#include "letters.h"
#include "piece_data.h"
#include "shapes.h"
#include "silhouette.h"

namespace fs = std::filesystem;
using namespace contentgen;

namespace {

// Joined in front of the relative paths that the helpers take, which are written the same way as
// the paths inside the pieces.json files.
const std::string kBuilt = KUDAK_ASSETS_BUILT;

// Gives a discarded value, not an exception, when the file is missing or is not valid JSON.
nlohmann::json Doc(const std::string& rel) {
  std::ifstream in(kBuilt + "/" + rel);
  return nlohmann::json::parse(in, nullptr, false);
}

// A failed read is recorded with its path and the test goes on with an empty image, since a
// function that returns a value cannot use ASSERT.
Image Png(const std::string& rel) {
  std::string err;
  Image img = ReadPng(kBuilt + "/" + rel, &err);
  EXPECT_FALSE(img.Empty()) << rel << ": " << err;
  return img;
}

// The composites' and letters' pieces.json files, by entry name.
std::map<std::string, nlohmann::json> PieceDocs(const std::string& group) {
  // An ordered map, because directory_iterator promises no order. The tests then go through the
  // entries by name, the same way on each run.
  std::map<std::string, nlohmann::json> docs;
  for (auto& d : fs::directory_iterator(kBuilt + "/pictures/" + group))
    if (fs::exists(d.path() / "pieces.json"))
      docs[d.path().filename().string()] = Doc("pictures/" + group + "/" + d.path().filename().string() + "/pieces.json");
  return docs;
}

double VoiceSeconds(const std::string& rel) {
  std::string err;
  Sound s = ReadWav(kBuilt + "/" + rel, &err);
  EXPECT_FALSE(s.samples.empty()) << rel << ": " << err;
  return s.Seconds();
}

TEST(ShapesContent, CompositesAreBuiltOnlyFromTheElevenShapes) {
  auto docs = PieceDocs("shapes");
  ASSERT_GE(docs.size(), 10u);
  std::set<int> typesUsed;
  bool single = false, many = false, repeated = false;
  for (auto& [name, doc] : docs) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(doc.is_object());
    auto& pieces = doc["pieces"];
    single = single || pieces.size() == 1;
    many = many || pieces.size() > 2;
    std::map<int, int> perType;
    std::set<std::pair<int, int>> ids;
    for (auto& p : pieces) {
      int type = p["shapeType"];
      // The type is used as an index into ShapeKinds(), so both range checks are fatal and come
      // before the lookup.
      ASSERT_GE(type, 0);
      ASSERT_LT(type, 11);
      EXPECT_EQ(p["shapeTypeName"], ShapeKinds()[static_cast<size_t>(type)].name);
      typesUsed.insert(type);
      ++perType[type];
      // A right drop is judged by type and segment alone, so no two pieces
      // of a composite may share both.
      EXPECT_TRUE(ids.insert({type, p["segment"].get<int>()}).second) << "two pieces are the same " << p["shapeTypeName"];
    }
    // A second pass is needed because the right segment depends on how often the type occurs in
    // the whole composite. For Square, Triangle, Square the counts are 2 and 1, so the triangle
    // must have segment 0 and the squares numbers from 1 to 6, which the first pass has already
    // required to differ.
    for (auto& p : pieces) {
      int seg = p["segment"];
      if (perType[p["shapeType"].get<int>()] == 1)
        EXPECT_EQ(seg, 0) << "the only " << p["shapeTypeName"] << " is Yekta";
      else
        EXPECT_TRUE(seg >= 1 && seg <= 6) << p["shapeTypeName"];
      repeated = repeated || perType[p["shapeType"].get<int>()] > 1;
    }
  }
  EXPECT_TRUE(single) << "no composite of a single piece";
  EXPECT_TRUE(many) << "no composite of more than two pieces";
  EXPECT_TRUE(repeated) << "no composite uses a shape twice";
  EXPECT_EQ(typesUsed.size(), 11u) << "every shape type appears in some composite";
}

// Lays the pieces over each other in list order at their offsets (on the
// decor, when the picture has one), as the game shows them once all are
// placed.
Image Reassemble(const nlohmann::json& doc) {
  Image out(doc["size"][0].get<int>(), doc["size"][1].get<int>());
  if (doc.contains("decor")) out = Png(doc["decor"]);
  for (auto& p : doc["pieces"]) {
    Image piece = Png(p["picture"]);
    double left = out.Width() / 2.0 + p["offset"][0].get<double>() - piece.Width() / 2.0;
    double top = out.Height() / 2.0 - p["offset"][1].get<double>() - piece.Height() / 2.0;
    EXPECT_NEAR(left, std::round(left), 1e-6) << p["picture"] << " is not on the pixel grid";
    Over(out, piece, static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)));
  }
  return out;
}

TEST(ShapesContent, PiecesLieTogetherIntoTheFinishedPicture) {
  for (auto& [name, doc] : PieceDocs("shapes")) {
    SCOPED_TRACE(name);
    Image whole = Png(doc["whole"]);
    Image rebuilt = Reassemble(doc);
    // The sizes must agree before the loop, which walks both pixel arrays with one index.
    ASSERT_EQ(whole.Width(), rebuilt.Width());
    ASSERT_EQ(whole.Height(), rebuilt.Height());
    float worst = 0;
    for (size_t i = 0; i < whole.Pixels().size(); ++i) {
      const Rgba &a = whole.Pixels()[i], &b = rebuilt.Pixels()[i];
      worst = std::max({worst, std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b), std::fabs(a.a - b.a)});
    }
    EXPECT_LE(worst, 3.0f / 255);  // each picture rounds to 8 bits on its own
  }
}

// The kite is more than a bare diamond: its tail hangs below it, drawn
// on the map from the start (where no piece lies, exactly as in the
// finished picture), so placing the diamond completes the kite.
TEST(ShapesContent, TheKiteHasItsTailOnTheMapAndInThePicture) {
  const nlohmann::json kite = Doc("pictures/shapes/kite/pieces.json");
  ASSERT_TRUE(kite.is_object());
  ASSERT_TRUE(kite.contains("decor"));
  ASSERT_EQ(kite["pieces"].size(), 1u);
  Image whole = Png(kite["whole"]), map = Png(kite["map"]), decor = Png(kite["decor"]);
  const auto& diamond = kite["pieces"][0];
  const double bottom = whole.Height() / 2.0 - diamond["offset"][1].get<double>() + diamond["size"][1].get<double>() / 2;
  const Box ink = OpaqueBounds(whole, 0.5f);
  EXPECT_GT(ink.y + ink.h, bottom + 200) << "the tail hangs well below the diamond";
  // Below the diamond (and its rim on the map) the map shows the tail as
  // the finished picture does.
  size_t shown = 0;
  for (int y = static_cast<int>(bottom) + 12; y < map.Height(); ++y)
    for (int x = 0; x < map.Width(); ++x) {
      if (decor.At(x, y).a < 0.99f) continue;
      EXPECT_NEAR(map.At(x, y).a, 1, 2.0 / 255) << x << "," << y;
      EXPECT_NEAR(map.At(x, y).r, whole.At(x, y).r, 2.0 / 255) << x << "," << y;
      ++shown;
    }
  EXPECT_GT(shown, 2000u);
}

TEST(ShapesContent, EachPieceSitsInsideItsOwnOutlineAndPolygon) {
  for (auto& [name, doc] : PieceDocs("shapes")) {
    SCOPED_TRACE(name);
    Image map = Png(doc["map"]);
    EXPECT_EQ(map.Width(), doc["size"][0].get<int>());
    for (auto& p : doc["pieces"]) {
      Image piece = Png(p["picture"]), outline = Png(p["outline"]);
      ASSERT_EQ(outline.Width(), piece.Width());
      ASSERT_EQ(outline.Height(), piece.Height());
      // The shape's centre is inside its picture, its outline and the map.
      double cx = piece.Width() / 2.0 + p["shape"]["offset"][0].get<double>() - p["offset"][0].get<double>();
      double cy = piece.Height() / 2.0 - (p["shape"]["offset"][1].get<double>() - p["offset"][1].get<double>());
      int x = static_cast<int>(cx), y = static_cast<int>(cy);
      EXPECT_GT(piece.At(x, y).a, 0.99f) << p["picture"];
      EXPECT_GT(outline.At(x, y).a, 0.2f) << p["outline"];
      // The map covers the whole canvas, so here the shape's offset is used alone, without taking
      // off the piece's.
      int mx = static_cast<int>(map.Width() / 2.0 + p["shape"]["offset"][0].get<double>());
      int my = static_cast<int>(map.Height() / 2.0 - p["shape"]["offset"][1].get<double>());
      EXPECT_GT(map.At(mx, my).a, 0.15f) << "the map shows where " << p["picture"] << " goes";
      auto& poly = p["polygon"];
      ASSERT_GE(poly.size(), 3u);
      ASSERT_LE(poly.size(), 12u);
      for (auto& pt : poly) {
        // Polygon points are measured from the centre of the piece's picture, so half its width
        // and half its height bound them.
        EXPECT_LE(std::fabs(pt[0].get<double>()), piece.Width() / 2.0);
        EXPECT_LE(std::fabs(pt[1].get<double>()), piece.Height() / 2.0);
      }
    }
  }
}

TEST(AlphabetContent, EveryLetterOnceWithItsGamesNumberAndSegments) {
  auto docs = PieceDocs("alphabet");
  std::set<int> seen;
  for (auto& [name, doc] : docs) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(doc.contains("alphabetType"));
    int type = doc["alphabetType"];
    // insert reports false for a number already present. Together with the range check and the
    // final count of 32, this means each number from 0 to 31 is used exactly once.
    EXPECT_TRUE(seen.insert(type).second) << "letter " << type << " twice";
    ASSERT_GE(type, 0);
    ASSERT_LT(type, 32);
    EXPECT_EQ(doc["alphabetName"], LetterKinds()[static_cast<size_t>(type)].name);
    auto& pieces = doc["pieces"];
    // A letter in one piece has segment 0; otherwise the segments count from 1 in list order. The
    // two pieces of be are 1 and 2, and the single piece of alef is 0.
    for (size_t i = 0; i < pieces.size(); ++i)
      EXPECT_EQ(pieces[i]["segment"].get<size_t>(), pieces.size() == 1 ? 0 : i + 1);
    // Both final pictures and the card are there to show.
    for (const char* key : {"map", "card", "wordPicture"}) {
      ASSERT_TRUE(doc.contains(key)) << key;
      // The longer visible side is measured, so a wide, flat letter passes as well as a tall one,
      // and transparent margins do not count.
      Box b = OpaqueBounds(Png(doc[key]), 0.2f);
      EXPECT_GT(std::max(b.w, b.h), 200) << key;
    }
    // Map and whole share one canvas size, so a position in one is the same position in the other.
    Image map = Png(doc["map"]), whole = Png(doc["whole"]);
    EXPECT_EQ(map.Width(), whole.Width());
    EXPECT_EQ(map.Height(), whole.Height());
  }
  EXPECT_EQ(seen.size(), 32u);
}

// The letter menu and the play from letter to letter follow the list.
TEST(AlphabetContent, TheGameListsTheLettersInTheAlphabetsOrder) {
  std::ifstream in(std::string(KUDAK_ASSETS_SOURCE) + "/alphabet/scene.json");
  const nlohmann::json recipe = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(recipe.is_object());
  std::string letters;
  for (const auto& name : recipe["letters"])
    letters += Doc("pictures/alphabet/" + name.get<std::string>() + "/pieces.json")["letter"].get<std::string>();
  EXPECT_EQ(letters, "ابپتثجچحخدذرزژسشصضطظعغفقکگلمنوهی");
}

TEST(GameContent, VoicesNamedByPiecesAreBuiltAndSpeakBriefly) {
  // A set, because pieces of the same shape can name the same voice in many composites; each file
  // is then counted and measured once.
  std::set<std::string> voices;
  for (const char* group : {"shapes", "alphabet"})
    for (auto& [name, doc] : PieceDocs(group)) {
      for (const char* key : {"voice", "wordVoice"})
        if (doc.contains(key)) voices.insert(doc[key]);
      for (auto& p : doc["pieces"])
        if (p.contains("voice")) voices.insert(p["voice"]);
    }
  // 11 shape names, the composites' names, 32 letter names and 32 words.
  EXPECT_GE(voices.size(), 11u + 10 + 64);
  for (const std::string& v : voices) {
    SCOPED_TRACE(v);
    ASSERT_TRUE(fs::exists(kBuilt + "/" + v));
    double s = VoiceSeconds(v);
    // A word for a small child: heard at once, over before attention goes.
    EXPECT_GE(s, 0.25);
    EXPECT_LE(s, 3.0);
  }
}

// Pieces of one kind drawn alike share a look, the first of them: the
// wheels, windows, fins, eyes, legs and dots; nothing else, not even the
// same shape turned another way (the turtle's legs, the flower's petals).
TEST(GameContent, LookAlikesAreTheRepeatedWheelsWindowsFinsAndDots) {
  const std::map<std::string, std::vector<int>> alike = {
      {"shapes/airplane", {1, 2, 3, 4, 4, 4}}, {"shapes/car", {1, 2, 3, 3}},
      {"shapes/robot", {1, 2, 3, 3, 5, 5}},    {"shapes/rocket", {1, 2, 3, 4, 4}},
      {"shapes/train", {1, 2, 3, 4, 4, 4}},    {"shapes/turtle", {1, 2, 2, 1, 5, 6}},
      {"alphabet/te", {1, 2, 2}},              {"alphabet/se", {1, 2, 2, 2}},
      {"alphabet/pe", {1, 2, 2, 2}},           {"alphabet/che", {1, 2, 2, 2}},
      {"alphabet/shin", {1, 2, 2, 2}},         {"alphabet/zhe", {1, 2, 2, 2}},
      {"alphabet/qaf", {1, 2, 2}}};
  size_t seen = 0;
  for (const char* group : {"shapes", "alphabet"})
    for (auto& [name, doc] : PieceDocs(group)) {
      const std::string key = std::string(group) + "/" + name;
      SCOPED_TRACE(key);
      std::vector<int> looks, own;
      for (auto& p : doc["pieces"]) {
        ASSERT_TRUE(p.contains("look"));
        looks.push_back(p["look"]);
        own.push_back(static_cast<int>(own.size()) + 1);
      }
      auto it = alike.find(key);
      seen += it != alike.end();
      EXPECT_EQ(looks, it != alike.end() ? it->second : own);
    }
  EXPECT_EQ(seen, alike.size());
}

TEST(GameContent, HoldSoundsLoopSeamlessly) {
  for (const char* rel : {"sounds/drag_loop.wav", "sounds/letter_hold.wav"}) {
    SCOPED_TRACE(rel);
    std::string err;
    Sound s = ReadWav(kBuilt + "/" + rel, &err);
    ASSERT_FALSE(s.samples.empty()) << err;
    EXPECT_GE(s.Seconds(), 1.0);
    // The step from the last sample back to the first is held against the steepest step inside the
    // sound, so the limit suits both quiet and loud loops.
    float steepest = 0;
    for (size_t i = 1; i < s.samples.size(); ++i) steepest = std::max(steepest, std::fabs(s.samples[i] - s.samples[i - 1]));
    EXPECT_LE(std::fabs(s.samples.front() - s.samples.back()), steepest);
  }
}

// The tool's pieces, independent of the tables.
TEST(PieceData, SegmentsNumberRepeatedKindsOnly) {
  struct Case {
    std::vector<std::string> kinds;
    std::vector<int> segments;
  };
  // A kind that occurs once gets 0, while a repeated kind is numbered from 1 in list order,
  // separately from the others. In the second row the squares get 1 and 2 and the triangle between
  // them stays 0.
  const Case cases[] = {{{"Circle"}, {0}},
                        {{"Square", "Triangle", "Square"}, {1, 0, 2}},
                        {{"Circle", "Circle", "Circle", "Heart"}, {1, 2, 3, 0}},
                        {{}, {}}};
  for (const Case& c : cases) EXPECT_EQ(Segments(c.kinds), c.segments);
  // Segments stop at 6, so a seventh piece of one kind has no number and must be refused.
  EXPECT_THROW(Segments(std::vector<std::string>(7, "Circle")), ContentError);
}

Image DiscImage(int size, double r) {
  Image img(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double d = std::hypot(x + 0.5 - size / 2.0, y + 0.5 - size / 2.0);
      // The rim is one pixel soft: for a radius of 40, a distance of 39.5 gives 1, 40 gives 0.5
      // and 40.5 gives 0.
      float a = static_cast<float>(std::clamp(r - d + 0.5, 0.0, 1.0));
      img.At(x, y) = {a, 0, 0, a};
    }
  return img;
}

// Alike: the same disc a fraction of a pixel over, or cut a pixel short;
// not alike: another size, another colour, another shape of the same box.
TEST(PieceData, LookAlikeForgivesAPixelButNotSizeColourOrShape) {
  Image disc = DiscImage(40, 15), shifted(40, 40), cut = Crop(DiscImage(40, 15), {0, 0, 40, 34});
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      double d = std::hypot(x + 0.5 - 20.4, y + 0.5 - 19.7);
      float a = static_cast<float>(std::clamp(15 - d + 0.5, 0.0, 1.0));
      shifted.At(x, y) = {a, 0, 0, a};
    }
  Image bigger = DiscImage(40, 18), blue = DiscImage(40, 15), square(40, 40);
  for (Rgba& p : blue.Pixels()) p = {0, 0, p.a, p.a};
  for (int y = 5; y < 35; ++y)
    for (int x = 5; x < 35; ++x) square.At(x, y) = {1, 0, 0, 1};
  EXPECT_TRUE(LookAlike(disc, shifted));
  EXPECT_TRUE(LookAlike(disc, cut));
  EXPECT_FALSE(LookAlike(disc, bigger));
  EXPECT_FALSE(LookAlike(disc, blue));
  EXPECT_FALSE(LookAlike(disc, square));
  // Only pieces of one kind share a look, each that of the first alike.
  EXPECT_EQ(Looks({"a", "a", "b", "a"}, {&disc, &shifted, &disc, &bigger}), (std::vector<size_t>{0, 0, 2, 3}));
}

TEST(Silhouettes, HullHugsTheShapeWithFewCorners) {
  auto hull = HullPolygon(DiscImage(100, 40), 12);
  ASSERT_EQ(hull.size(), 12u);
  double area = 0;
  for (size_t i = 0; i < hull.size(); ++i) {
    auto [x0, y0] = hull[i];
    // The remainder joins the last corner back to the first, which closes the polygon.
    auto [x1, y1] = hull[(i + 1) % hull.size()];
    // Corners are measured from the image centre. A regular twelve-sided polygon drawn around a
    // circle of radius 40 has its corners at about 41.4, just inside this limit.
    EXPECT_LE(std::hypot(x0, y0), 41.5);
    EXPECT_GE(std::hypot(x0, y0), 36);
    // The sum of these cross products is twice the enclosed area, and with y upward it is positive
    // only for an anticlockwise polygon. Twelve corners on the circle itself would enclose 3 * 40
    // * 40 = 4800, above the required 4524 or so.
    area += x0 * y1 - x1 * y0;
  }
  EXPECT_GT(area / 2, 0.9 * 3.14159 * 40 * 40) << "anticlockwise and close to the disc";
  // An image with nothing visible has no outline, and the result is an empty list.
  EXPECT_TRUE(HullPolygon(Image(10, 10), 12).empty());
}

TEST(Silhouettes, ALaterPieceHidesTheRimsItCovers) {
  // The big disc spans 2 to 58 in its 60 pixel image. The small one, placed at (20, -8), is
  // centred on (30, 2), so the point (30, 3) lies on the big rim and near the small disc's middle.
  Image big = DiscImage(60, 28), small = DiscImage(20, 8);
  // The small disc sits on the big one's rim at the top.
  std::vector<Placed> placed = {{&big, 0, 0}, {&small, 20, -8}};
  // The placed entries hold pointers to the two images, so both must stay alive through the calls.
  // The same settings are used for both maps, which leaves the small disc as the only difference
  // between them.
  Image map = SilhouetteMap(placed, 60, 60, {0.2f, 0.9f, 3});
  Image alone = SilhouetteMap({{&big, 0, 0}}, 60, 60, {0.2f, 0.9f, 3});
  // Under the small disc's middle the big disc's rim is gone.
  EXPECT_GT(alone.At(30, 3).a, 0.5f);
  EXPECT_LT(map.At(30, 3).a, 0.4f);
  // Elsewhere the big rim stays.
  EXPECT_NEAR(map.At(30, 57).a, alone.At(30, 57).a, 1e-4);
}

}  // namespace
