// The generated content: everything the tables list exists and decodes,
// letters split into the right number of pieces, jigsaw pieces put back
// together give the picture, and damaged tables fail naming what is wrong.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include "audio.h"
#include "platform/core/log.h"
#include "platform/anim/rig.h"
#include "draw.h"
#include "image.h"
#include "node.h"
#include "pieces.h"
#include "pieces_check.h"
#include "plan.h"

namespace fs = std::filesystem;
using namespace contentgen;
using namespace contentgen::testing;

namespace {

// Both the tables' output folder and the root that every relative path in this test is joined to,
// whether it comes from a job, a pieces.json, a rig or a scene.
const std::string kBuilt = KUDAK_ASSETS_BUILT;

// Pairs the source tables with the finished output, so LoadPlan can list what should exist; the
// tests that use it never run that plan, they only look for its outputs under kBuilt.
contentgen::PlanOptions BuiltOptions() {
  PlanOptions o;
  o.assetsDir = KUDAK_ASSETS_SOURCE;
  o.outDir = kBuilt;
  return o;
}

// Parses with exceptions off: a missing or malformed file gives a discarded value, for which
// is_object() is false. Callers check that before indexing into it.
nlohmann::json ReadJson(const std::string& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in, nullptr, false);
}

// Loads a pieces.json and its pictures from the built content.
struct BuiltPieces {
  Image whole;
  PieceSet set;
  // Starts true and drops to false at the first piece without an outline, so it also stays true
  // when no piece was read; check the piece count before relying on it.
  bool outlines = true;  // every piece has one
};

// Turns a pieces.json into the PieceSet form that the reassembly checks take. It returns a value,
// so it can only use EXPECT, as gtest's ASSERT needs a void function; on an unreadable file the
// result has no pieces, and the caller's own ASSERT on the count stops the test. The argument is a
// full path, while the picture paths inside the JSON are relative to kBuilt.
BuiltPieces LoadBuiltPieces(const std::string& jsonPath) {
  BuiltPieces b;
  auto doc = ReadJson(jsonPath);
  EXPECT_TRUE(doc.is_object()) << jsonPath;
  // The EXPECT above records the failure but does not stop, and indexing a discarded value by key
  // would throw.
  if (!doc.is_object()) return b;
  std::string err;
  b.whole = ReadPng(kBuilt + "/" + doc["whole"].get<std::string>(), &err);
  EXPECT_EQ(b.whole.Width(), doc["size"][0].get<int>()) << err;
  b.set.width = doc["size"][0].get<int>();
  b.set.height = doc["size"][1].get<int>();
  for (auto& p : doc["pieces"]) {
    Piece piece;
    piece.picture = ReadPng(kBuilt + "/" + p["picture"].get<std::string>(), &err);
    EXPECT_FALSE(piece.picture.Empty()) << err;
    EXPECT_EQ(piece.picture.Width(), p["size"][0].get<int>());
    if (p.contains("outline")) piece.outline = ReadPng(kBuilt + "/" + p["outline"].get<std::string>(), &err);
    else b.outlines = false;
    piece.offsetX = p["offset"][0].get<double>();
    piece.offsetY = p["offset"][1].get<double>();
    // A cell is optional and is stored as x, y, width, height; hasCell tells later checks whether
    // the four numbers were read.
    if (p.contains("cell")) {
      piece.hasCell = true;
      piece.cellX = p["cell"][0].get<double>();
      piece.cellY = p["cell"][1].get<double>();
      piece.cellW = p["cell"][2].get<double>();
      piece.cellH = p["cell"][3].get<double>();
    }
    b.set.pieces.push_back(std::move(piece));
  }
  return b;
}

TEST(GeneratedContent, EveryListedFileExistsAndDecodes) {
  Plan plan = LoadPlan(BuiltOptions());
  // Guards against a plan that loads nearly empty, with which the loop below would pass having
  // checked almost nothing.
  ASSERT_GT(plan.jobs.size(), 50u);
  for (const Job& job : plan.jobs)
    for (const std::string& rel : job.outputs) {
      std::string path = kBuilt + "/" + rel;
      // ASSERT rather than EXPECT, because the branches below open the file, and file_size throws
      // when the path does not exist.
      ASSERT_TRUE(fs::exists(path)) << rel;
      std::string ext = fs::path(rel).extension().string();
      std::string err;
      if (ext == ".png") {
        Image img = ReadPng(path, &err);
        EXPECT_GT(img.Width(), 0) << rel << " " << err;
        // A picture can decode well and still show nothing, so its opaque bounds must have some
        // width as well.
        EXPECT_GT(OpaqueBounds(img).w, 0) << rel << " is fully transparent";
      } else if (ext == ".wav") {
        Sound s = ReadWav(path, &err);
        EXPECT_GT(s.Seconds(), 0.05) << rel << " " << err;
      } else if (ext == ".json" || ext == ".rig") {
        auto doc = ReadJson(path);
        ASSERT_TRUE(doc.is_object()) << rel;
        if (ext == ".rig") {
          // The default animation is a name that must also be a key of the rig's own animations.
          EXPECT_TRUE(doc["animations"].contains(doc["default"].get<std::string>())) << rel;
        }
      } else {
        // Other kinds of file are not decoded; a size above 1000 bytes only rules out empty or
        // stub output.
        EXPECT_GT(fs::file_size(path), 1000u) << rel;
      }
    }
}

TEST(GeneratedContent, SoundsAre22kMono16BitPcm) {
  for (const char* rel : {"voices/animals/lion.wav", "voices/menu/greeting.wav", "sounds/click.wav", "music/menu_loop.wav"}) {
    std::ifstream in(kBuilt + "/" + rel, std::ios::binary);
    // Reads the 44-byte header of a plain PCM WAV, whose numbers are little-endian: format at byte
    // 20, channels at 22, sample rate at 24, bits per sample at 34 and data length at 40. For the
    // rate, bytes 0x22 0x56 0x00 give 34 + 86 * 256 = 22050.
    std::vector<unsigned char> h(44);
    in.read(reinterpret_cast<char*>(h.data()), 44);
    ASSERT_TRUE(in) << rel;
    EXPECT_EQ(h[20] | h[21] << 8, 1) << rel << ": PCM";
    EXPECT_EQ(h[22] | h[23] << 8, 1) << rel << ": mono";
    EXPECT_EQ(h[24] | h[25] << 8 | h[26] << 16, 22050) << rel;
    EXPECT_EQ(h[34] | h[35] << 8, 16) << rel << ": bits";
    // The top byte is cast before the shift because it would otherwise be promoted to a signed
    // int, where a value of 128 or more shifted by 24 does not fit.
    uint32_t data = h[40] | h[41] << 8 | h[42] << 16 | static_cast<uint32_t>(h[43]) << 24;
    // Equality also means that nothing follows the sample data: an extra chunk at the end of the
    // file would make it longer than data + 44.
    EXPECT_EQ(data + 44, fs::file_size(kBuilt + "/" + rel)) << rel << ": data size matches the file";
  }
}

TEST(GeneratedContent, MenuMusicLoopsWithoutAJump) {
  std::string err;
  Sound s = ReadWav(kBuilt + "/music/menu_loop.wav", &err);
  // Has to stop here when reading failed, since front() and back() below need at least one sample.
  ASSERT_FALSE(s.samples.empty()) << err;
  EXPECT_GE(s.Seconds(), 15);
  EXPECT_LE(s.Seconds(), 30);
  // The largest step between neighbouring samples sets the limit for the seam, where playback goes
  // from the last sample back to the first. If the steepest step inside is 0.10, an end at 0.05
  // and a start at -0.04 pass with a step of 0.09.
  float steepest = 0;
  for (size_t i = 1; i < s.samples.size(); ++i) steepest = std::max(steepest, std::fabs(s.samples[i] - s.samples[i - 1]));
  EXPECT_LE(std::fabs(s.samples.front() - s.samples.back()), steepest);
}

TEST(GeneratedContent, RigsReadCleanlyInTheEngineAndNameBuiltPictures) {
  struct RigCase {
    const char* rig;
    std::vector<const char*> animations;
  };
  const RigCase cases[] = {{"mascot", {"idle", "play", "animation"}}, {"lion", {"idle", "play"}},
                           {"chicken", {"idle", "play"}}, {"menu_animals", {"idle", "play"}},
                           {"star_burst", {"play"}}, {"hand", {"idle"}}};
  for (const RigCase& c : cases) {
    SCOPED_TRACE(c.rig);
    std::ifstream in(kBuilt + "/rigs/" + c.rig + ".rig");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Created before ParseText so that whatever the parser logs is caught; a rig that loads but
    // logs a line still fails.
    kudak::LogCapture log;
    auto rig = kudak::RigAsset::ParseText(text, c.rig);
    ASSERT_TRUE(rig);
    // The streamed message is evaluated only when the check fails, so front() is called only when
    // there is a line to show.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
    EXPECT_TRUE(fs::exists(kBuilt + "/" + rig->picture)) << rig->picture;
    for (auto& part : rig->parts) EXPECT_TRUE(fs::exists(kBuilt + "/" + part.sprite)) << part.sprite;
    for (const char* a : c.animations) EXPECT_TRUE(rig->FindAnimation(a)) << a;
  }
}

TEST(GeneratedContent, EverythingTheScenesNameIsBuilt) {
  int named = 0;
  // Walks the source scenes as plain text instead of parsed JSON, so a path is found wherever it
  // is nested. Each search word includes the opening quote, which limits matches to strings that
  // begin with one of the content folders.
  for (auto& f : fs::directory_iterator(std::string(KUDAK_ASSETS_SOURCE) + "/scenes")) {
    if (f.path().extension() != ".scene") continue;
    std::ifstream in(f.path());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* kind : {"\"pictures/", "\"voices/", "\"sounds/", "\"music/", "\"rigs/", "\"fonts/"})
      for (size_t at = text.find(kind); at != std::string::npos; at = text.find(kind, at + 1)) {
        // Here at is the opening quote, so the path starts one later and runs to the next quote.
        // With "sounds/click.wav" at 10, the closing quote is at 27 and the length is 27 - 10 - 1
        // = 16.
        std::string rel = text.substr(at + 1, text.find('"', at + 1) - at - 1);
        EXPECT_TRUE(fs::exists(kBuilt + "/" + rel)) << f.path().filename() << " names " << rel;
        ++named;
      }
  }
  // Without this, a moved scenes folder with no scene in it, or a changed path style, would match
  // nothing and still pass.
  EXPECT_GT(named, 0);
}

struct LetterCase {
  const char* name;
  // Counts the body together with its separate marks: be is a body and one dot, 2, and pe a body
  // and three dots, 4.
  size_t pieces;
};

TEST(GeneratedContent, LettersSplitIntoBodyAndDots) {
  const LetterCase cases[] = {{"alef", 1}, {"be", 2},    {"pe", 4},    {"te", 3},   {"se", 4},          {"jim", 2},
                              {"che", 4},  {"he_jimi", 1}, {"khe", 2},   {"dal", 1},  {"zal", 2},         {"re", 1},
                              {"ze", 2},   {"zhe", 4},   {"sin", 1},   {"shin", 4}, {"sad", 1},         {"zad", 2},
                              {"ta", 1},   {"za", 2},    {"ain", 1},   {"ghain", 2}, {"fe", 2},         {"qaf", 3},
                              {"kaf", 1},  {"gaf", 2},   {"lam", 1},   {"mim", 1},  {"nun", 2},         {"he_docheshm", 1},
                              {"ye", 1},   {"vav", 1}};
  for (const LetterCase& c : cases) {
    SCOPED_TRACE(c.name);
    BuiltPieces b = LoadBuiltPieces(kBuilt + "/pictures/alphabet/" + c.name + "/pieces.json");
    // Must stop on a wrong count, because pieces[0] is read below and an empty set has none.
    ASSERT_EQ(b.set.pieces.size(), c.pieces);
    Mismatch m = ReassemblyMismatch(b.whole, PlacedPictures(b.set));
    // The limits are in 8-bit levels: 1.5 / 255 lets a value be off by one rounding step but not
    // by two, and the mean limit is fifteen times tighter.
    EXPECT_LE(m.alpha, 1.5f / 255);  // pieces keep the letter's own pixels
    EXPECT_LE(m.opaque, 1.5f / 255);
    EXPECT_LE(m.mean, 0.1f / 255);
    // The body comes first and is the largest.
    const auto& pieces = b.set.pieces;
    // Size here is the area of the picture's rectangle, not the number of inked pixels, and a tie
    // fails. A letter of one piece skips the loop.
    for (size_t i = 1; i < pieces.size(); ++i)
      EXPECT_GT(pieces[0].picture.Width() * pieces[0].picture.Height(), pieces[i].picture.Width() * pieces[i].picture.Height());
  }
}

// The animals of the table, cut from the animal alone: each lies back
// together without a seam, in pieces a small child can tell apart.
TEST(GeneratedContent, JigsawPiecesReassembleIntoTheAnimal) {
  int checked = 0;
  for (auto& d : fs::directory_iterator(kBuilt + "/pictures/animals")) {
    // Folders without a pieces.json are passed over silently; the exact count at the end is what
    // notices a jigsaw that has gone missing.
    if (!fs::exists(d.path() / "pieces.json")) continue;
    SCOPED_TRACE(d.path().string());
    BuiltPieces b = LoadBuiltPieces((d.path() / "pieces.json").string());
    ASSERT_GE(b.set.pieces.size(), 4u);
    ASSERT_LE(b.set.pieces.size(), 6u);
    ASSERT_TRUE(b.outlines);
    // Nothing but the animal: the picture has no ground to cut pieces of.
    EXPECT_EQ(b.whole.At(0, 0).a, 0);
    EXPECT_EQ(b.whole.At(b.whole.Width() - 1, b.whole.Height() - 1).a, 0);
    // Each piece and the picture round to 8 bits on their own.
    ExpectSoundJigsaw(b.whole, b.set, 3.0f / 255);
    ++checked;
  }
  // Must be changed together with the tables whenever an animal gains or loses its jigsaw.
  EXPECT_EQ(checked, 14);
}

// Cutting and splitting on pictures made here, independent of the tables.
Image Disc(int w, int h, std::vector<std::tuple<double, double, double>> discs) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (auto [cx, cy, r] : discs) {
        // Measured from the pixel's centre, hence the added 0.5.
        double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
        // Gives a soft edge one pixel wide: for r = 30, a distance of 29.5 gives 1, 30 gives 0.5
        // and 30.5 gives 0.
        float a = static_cast<float>(std::clamp(r - d + 0.5, 0.0, 1.0));
        // Where discs overlap the larger coverage wins, so the order of the list does not matter.
        // The colour is scaled by the alpha, that is, premultiplied.
        if (a > img.At(x, y).a) img.At(x, y) = {0.2f * a, 0.6f * a, 0.9f * a, a};
      }
  return img;
}

TEST(Cutting, ComponentsComeBiggestFirstThenRightToLeft) {
  // The four discs do not touch, so each is a component of its own: the big one spans x from 30 to
  // 90, and the nearest small one starts at 104.
  Image img = Disc(200, 100, {{60, 50, 30}, {150, 30, 8}, {150, 75, 8}, {110, 20, 6}});
  PieceSet set = SplitComponents(img);
  ASSERT_EQ(set.pieces.size(), 4u);
  // Offsets run from the centre of the picture, (100, 50), to the centre of the piece, with y
  // pointing up although pixel rows count down. The big disc gives x = -40, and the small ones in
  // the right column y = 20 and y = -25.
  EXPECT_NEAR(set.pieces[0].offsetX, 60 - 100, 1.5);
  EXPECT_NEAR(set.pieces[1].offsetX, 150 - 100, 1.5);  // right column, top first
  EXPECT_NEAR(set.pieces[1].offsetY, 50 - 30, 1.5);
  EXPECT_NEAR(set.pieces[2].offsetY, 50 - 75, 1.5);
  EXPECT_NEAR(set.pieces[3].offsetX, 110 - 100, 1.5);
}

// Damaged tables fail before or while building, naming file and entry.
struct BadTable {
  // Becomes part of the temporary folder's name and the gtest case name, so it must be unique and
  // use only letters, digits and underscores.
  const char* name;
  const char* table;
  // Text that must occur in the first reported error, usually the path of the entry and the
  // complaint.
  const char* mentions;
};

class DamagedTable : public ::testing::TestWithParam<BadTable> {};

// An error may arrive in two ways: LoadPlan or RunPlan throws ContentError, or RunPlan finishes
// and lists it in its report. Both end up in message, so a case need not say at which stage its
// table is rejected.
TEST_P(DamagedTable, IsAnErrorNamingFileAndEntry) {
  // The process id and case name keep cases that run at the same time in separate processes out of
  // each other's folders.
  fs::path root = fs::temp_directory_path() / ("contentgen_bad_" + std::to_string(::getpid()) + "_" + GetParam().name);
  fs::create_directories(root / "assets" / "shop");
  // The stream is a temporary, destroyed at the end of this statement, so the table is flushed and
  // closed before LoadPlan reads it.
  std::ofstream(root / "assets" / "shop" / "content.json") << GetParam().table;
  PlanOptions o;
  o.assetsDir = (root / "assets").string();
  o.outDir = (root / "out").string();
  std::string message;
  try {
    Plan plan = LoadPlan(o);
    RunReport r = RunPlan(plan, o, 1);
    ASSERT_FALSE(r.errors.empty()) << "no error for " << GetParam().table;
    message = r.errors.front();
  } catch (const ContentError& e) {
    message = e.what();
  }
  EXPECT_NE(message.find("shop/content.json"), std::string::npos) << message;
  EXPECT_NE(message.find(GetParam().mentions), std::string::npos) << message;
  fs::remove_all(root);
}

// Only the first error is compared, so a new case should hold a single mistake in an otherwise
// valid table. For example, the off-canvas square of size 30 at x = 95 reaches past the width of
// 100, and the seven circles are one more than the six allowed.
INSTANTIATE_TEST_SUITE_P(
    Tables, DamagedTable,
    ::testing::Values(BadTable{"broken_json", R"({"pictures": {"apple": )", "not valid JSON"},
                      BadTable{"misspelt_key", R"({"pictures": {"apple": {"emoji": "🍎", "sise": 10}}})", "pictures.apple: unknown key 'sise'"},
                      BadTable{"capital_name", R"({"pictures": {"Apple": {"emoji": "🍎"}}})", "'Apple'"},
                      BadTable{"unknown_shape", R"({"pictures": {"box": {"size": [10, 10], "draw": [{"shape": "blob", "fill": "#fff"}]}}})",
                               "pictures.box.draw[0].shape: unknown shape 'blob'"},
                      BadTable{"named_colour", R"({"pictures": {"box": {"size": [10, 10], "draw": [{"shape": "circle", "fill": "red"}]}}})",
                               "pictures.box.draw[0].fill: expected a colour"},
                      BadTable{"not_an_emoji", R"({"pictures": {"x": {"emoji": "abc"}}})", "pictures.x"},
                      BadTable{"missing_picture", R"({"jigsaws": {"cat": {"picture": "cat"}}})", "jigsaws.cat.picture: no picture 'cat'"},
                      BadTable{"too_many_pieces", R"({"pictures": {"c": {"emoji": "🐱"}}, "jigsaws": {"c": {"picture": "c", "pieces": 12}}})",
                               "jigsaws.c.pieces: must be between"},
                      BadTable{"bad_default", R"({"rigs": {"r": {"default": "run", "parts": [], "animations": {"idle": {"duration": 1, "motion": "sway"}}}}})",
                               "rigs.r.default: 'run'"},
                      BadTable{"unknown_voice", R"({"sounds": {"s": {"tracks": [{"voice": "tuba", "notes": "C4"}]}}})", "sounds.s.tracks[0].voice"},
                      BadTable{"bad_note", R"({"sounds": {"s": {"tracks": [{"voice": "bell", "notes": "H4"}]}}})", "bad note 'H4'"},
                      BadTable{"wrong_piece_count", R"({"letters": {"be": {"letter": "ب", "fill": "#000", "pieces": 3}}})",
                               "letters.be: the letter splits into 2 pieces, not 3"},
                      BadTable{"unknown_section", R"({"paintings": {}})", "unknown key 'paintings'"},
                      BadTable{"own_narrator", R"({"voice": {"voice": "fa+m1", "speed": 180}})", "the narrator's voice and rates are the voice table's"},
                      BadTable{"no_voice_table", R"({"voices": {"hi": "سلام"}})", "voices.hi: a spoken line needs the voice table"},
                      BadTable{"unknown_shape_type", R"({"composites": {"c": {"size": [100, 100], "pieces": [{"shape": "Blob", "size": 20, "fill": "#f00"}]}}})",
                               "composites.c.pieces[0].shape: unknown shape type 'Blob'"},
                      BadTable{"oblong_circle", R"({"shapes": {"c": {"shape": "Circle", "size": [30, 20], "fill": "#f00"}}})",
                               "shapes.c.size: a Circle is as wide as it is tall"},
                      BadTable{"piece_off_canvas", R"({"composites": {"c": {"size": [100, 100], "pieces": [{"shape": "Square", "at": [95, 50], "size": 30, "fill": "#f00"}]}}})",
                               "composites.c.pieces[0]: the piece reaches the edge"},
                      BadTable{"seven_of_a_kind", R"({"composites": {"c": {"size": [400, 100], "pieces": [
                                 {"shape": "Circle", "at": [30, 50], "size": 20, "fill": "#f00"}, {"shape": "Circle", "at": [80, 50], "size": 20, "fill": "#f00"},
                                 {"shape": "Circle", "at": [130, 50], "size": 20, "fill": "#f00"}, {"shape": "Circle", "at": [180, 50], "size": 20, "fill": "#f00"},
                                 {"shape": "Circle", "at": [230, 50], "size": 20, "fill": "#f00"}, {"shape": "Circle", "at": [280, 50], "size": 20, "fill": "#f00"},
                                 {"shape": "Circle", "at": [330, 50], "size": 20, "fill": "#f00"}]}}})",
                               "composites.c.pieces: at most six"},
                      BadTable{"letter_misnamed", R"({"letters": {"be": {"letter": "ب", "alphabet": "P", "fill": "#000"}}})",
                               "letters.be.alphabet: 'P' is not the letter"},
                      BadTable{"word_of_another_letter", R"({"letters": {"be": {"letter": "ب", "fill": "#000", "word": "سیب"}}})",
                               "letters.be.word: 'سیب' does not begin with"}),
    [](const ::testing::TestParamInfo<BadTable>& p) { return std::string(p.param.name); });

TEST(Drawing, ShapesFillTheirBoxAntialiased) {
  // Every shape draws something inside its box and nothing far outside it.
  const char* shapes[] = {"circle", "oval", "triangle", "square", "rectangle", "diamond", "hexagon", "heart",
                          "star", "trapezium", "parallelogram", "arrow", "gear", "house", "play", "ring"};
  for (const char* shape : shapes) {
    SCOPED_TRACE(shape);
    nlohmann::ordered_json layers = nlohmann::ordered_json::array();
    // Off the pixel grid, so straight edges are anti-aliased too.
    layers.push_back({{"shape", shape}, {"at", {50.25, 50.25}}, {"size", {60, 60}}, {"fill", "#ff0000"}});
    Image img = DrawLayers(Node(layers, "test: draw"), 100, 100);
    // Counts only pixels at least about half covered. A shape filling its box spans 20.25 to
    // 80.25, so pixel 20, covered by 0.75, is in and pixel 80, covered by 0.25, is out: x = 20,
    // width 60, centre 50.
    Box b = OpaqueBounds(img, 0.5f);
    // The lower bound leaves room for shapes narrower than their box, the upper one for slight
    // spill past 60.
    EXPECT_GE(b.w, 40);
    EXPECT_LE(b.w, 62);
    EXPECT_GE(b.x, 18);
    EXPECT_NEAR(b.x + b.w / 2.0, 50, 4);
    // Some pixel on the edge is partly covered.
    bool soft = false;
    // Looks for alpha strictly between 0.1 and 0.9, so pixels that are nearly empty or nearly full
    // do not count as a soft edge.
    for (auto& p : img.Pixels()) soft = soft || (p.a > 0.1f && p.a < 0.9f);
    EXPECT_TRUE(soft);
  }
}

}  // namespace
