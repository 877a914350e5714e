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
#include "plan.h"

namespace fs = std::filesystem;
using namespace contentgen;

namespace {

const std::string kBuilt = KUDAK_ASSETS_BUILT;

contentgen::PlanOptions BuiltOptions() {
  PlanOptions o;
  o.assetsDir = KUDAK_ASSETS_SOURCE;
  o.outDir = kBuilt;
  return o;
}

nlohmann::json ReadJson(const std::string& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in, nullptr, false);
}

// Adds every piece's alpha at its offset and returns the largest and the
// mean difference from the whole picture's alpha.
std::pair<float, float> ReassemblyError(const Image& whole, const std::vector<Image>& pieces,
                                        const std::vector<std::pair<double, double>>& offsets) {
  std::vector<float> sum(whole.Pixels().size(), 0);
  for (size_t i = 0; i < pieces.size(); ++i) {
    const Image& p = pieces[i];
    // Offsets are of centres, x right and y up.
    double left = whole.Width() / 2.0 + offsets[i].first - p.Width() / 2.0;
    double top = whole.Height() / 2.0 - offsets[i].second - p.Height() / 2.0;
    int dx = static_cast<int>(std::lround(left)), dy = static_cast<int>(std::lround(top));
    EXPECT_NEAR(left, dx, 1e-6) << "piece " << i << " is not on the pixel grid";
    for (int y = 0; y < p.Height(); ++y)
      for (int x = 0; x < p.Width(); ++x) {
        int wx = x + dx, wy = y + dy;
        float a = p.At(x, y).a;
        if (wx < 0 || wy < 0 || wx >= whole.Width() || wy >= whole.Height()) {
          EXPECT_EQ(a, 0) << "piece " << i << " reaches outside the picture";
          continue;
        }
        sum[static_cast<size_t>(wy) * whole.Width() + wx] += a;
      }
  }
  float worst = 0;
  double total = 0;
  for (size_t i = 0; i < sum.size(); ++i) {
    float d = std::fabs(sum[i] - whole.Pixels()[i].a);
    worst = std::max(worst, d);
    total += d;
  }
  return {worst, static_cast<float>(total / sum.size())};
}

// Loads a pieces.json and its pictures from the built content.
struct BuiltPieces {
  Image whole;
  std::vector<Image> pieces, outlines;
  std::vector<std::pair<double, double>> offsets;
};

BuiltPieces LoadBuiltPieces(const std::string& jsonPath) {
  BuiltPieces b;
  auto doc = ReadJson(jsonPath);
  EXPECT_TRUE(doc.is_object()) << jsonPath;
  if (!doc.is_object()) return b;
  std::string err;
  b.whole = ReadPng(kBuilt + "/" + doc["whole"].get<std::string>(), &err);
  EXPECT_EQ(b.whole.Width(), doc["size"][0].get<int>()) << err;
  for (auto& p : doc["pieces"]) {
    b.pieces.push_back(ReadPng(kBuilt + "/" + p["picture"].get<std::string>(), &err));
    EXPECT_FALSE(b.pieces.back().Empty()) << err;
    EXPECT_EQ(b.pieces.back().Width(), p["size"][0].get<int>());
    if (p.contains("outline")) b.outlines.push_back(ReadPng(kBuilt + "/" + p["outline"].get<std::string>(), &err));
    b.offsets.push_back({p["offset"][0].get<double>(), p["offset"][1].get<double>()});
  }
  return b;
}

TEST(GeneratedContent, EveryListedFileExistsAndDecodes) {
  Plan plan = LoadPlan(BuiltOptions());
  ASSERT_GT(plan.jobs.size(), 50u);
  for (const Job& job : plan.jobs)
    for (const std::string& rel : job.outputs) {
      std::string path = kBuilt + "/" + rel;
      ASSERT_TRUE(fs::exists(path)) << rel;
      std::string ext = fs::path(rel).extension().string();
      std::string err;
      if (ext == ".png") {
        Image img = ReadPng(path, &err);
        EXPECT_GT(img.Width(), 0) << rel << " " << err;
        EXPECT_GT(OpaqueBounds(img).w, 0) << rel << " is fully transparent";
      } else if (ext == ".wav") {
        Sound s = ReadWav(path, &err);
        EXPECT_GT(s.Seconds(), 0.05) << rel << " " << err;
      } else if (ext == ".json" || ext == ".rig") {
        auto doc = ReadJson(path);
        ASSERT_TRUE(doc.is_object()) << rel;
        if (ext == ".rig") {
          EXPECT_TRUE(doc["animations"].contains(doc["default"].get<std::string>())) << rel;
        }
      } else {
        EXPECT_GT(fs::file_size(path), 1000u) << rel;
      }
    }
}

TEST(GeneratedContent, SoundsAre22kMono16BitPcm) {
  for (const char* rel : {"voices/animals/lion.wav", "voices/menu/greeting.wav", "sounds/click.wav", "music/menu_loop.wav"}) {
    std::ifstream in(kBuilt + "/" + rel, std::ios::binary);
    std::vector<unsigned char> h(44);
    in.read(reinterpret_cast<char*>(h.data()), 44);
    ASSERT_TRUE(in) << rel;
    EXPECT_EQ(h[20] | h[21] << 8, 1) << rel << ": PCM";
    EXPECT_EQ(h[22] | h[23] << 8, 1) << rel << ": mono";
    EXPECT_EQ(h[24] | h[25] << 8 | h[26] << 16, 22050) << rel;
    EXPECT_EQ(h[34] | h[35] << 8, 16) << rel << ": bits";
    uint32_t data = h[40] | h[41] << 8 | h[42] << 16 | static_cast<uint32_t>(h[43]) << 24;
    EXPECT_EQ(data + 44, fs::file_size(kBuilt + "/" + rel)) << rel << ": data size matches the file";
  }
}

TEST(GeneratedContent, MenuMusicLoopsWithoutAJump) {
  std::string err;
  Sound s = ReadWav(kBuilt + "/music/menu_loop.wav", &err);
  ASSERT_FALSE(s.samples.empty()) << err;
  EXPECT_GE(s.Seconds(), 15);
  EXPECT_LE(s.Seconds(), 30);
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
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    kudak::LogCapture log;
    auto rig = kudak::RigAsset::ParseText(text, c.rig);
    ASSERT_TRUE(rig);
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
    EXPECT_TRUE(fs::exists(kBuilt + "/" + rig->picture)) << rig->picture;
    for (auto& part : rig->parts) EXPECT_TRUE(fs::exists(kBuilt + "/" + part.sprite)) << part.sprite;
    for (const char* a : c.animations) EXPECT_TRUE(rig->FindAnimation(a)) << a;
  }
}

TEST(GeneratedContent, EverythingTheScenesNameIsBuilt) {
  int named = 0;
  for (auto& f : fs::directory_iterator(std::string(KUDAK_ASSETS_SOURCE) + "/scenes")) {
    if (f.path().extension() != ".scene") continue;
    std::ifstream in(f.path());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* kind : {"\"pictures/", "\"voices/", "\"sounds/", "\"music/", "\"rigs/", "\"fonts/"})
      for (size_t at = text.find(kind); at != std::string::npos; at = text.find(kind, at + 1)) {
        std::string rel = text.substr(at + 1, text.find('"', at + 1) - at - 1);
        EXPECT_TRUE(fs::exists(kBuilt + "/" + rel)) << f.path().filename() << " names " << rel;
        ++named;
      }
  }
  EXPECT_GT(named, 0);
}

struct LetterCase {
  const char* name;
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
    ASSERT_EQ(b.pieces.size(), c.pieces);
    auto [worst, mean] = ReassemblyError(b.whole, b.pieces, b.offsets);
    EXPECT_LE(worst, 1.5f / 255);  // pieces keep the letter's own pixels
    EXPECT_LE(mean, 0.1f / 255);
    // The body comes first and is the largest.
    for (size_t i = 1; i < b.pieces.size(); ++i)
      EXPECT_GT(b.pieces[0].Width() * b.pieces[0].Height(), b.pieces[i].Width() * b.pieces[i].Height());
  }
}

TEST(GeneratedContent, JigsawPiecesReassembleIntoTheAnimal) {
  int checked = 0;
  for (auto& d : fs::directory_iterator(kBuilt + "/pictures/animals")) {
    if (!fs::exists(d.path() / "pieces.json")) continue;
    SCOPED_TRACE(d.path().string());
    BuiltPieces b = LoadBuiltPieces((d.path() / "pieces.json").string());
    ASSERT_GE(b.pieces.size(), 4u);
    ASSERT_LE(b.pieces.size(), 9u);
    ASSERT_EQ(b.outlines.size(), b.pieces.size());
    auto [worst, mean] = ReassemblyError(b.whole, b.pieces, b.offsets);
    EXPECT_LE(worst, 3.0f / 255);  // each piece rounds to 8 bits on its own
    EXPECT_LE(mean, 0.3f / 255);
    ++checked;
  }
  EXPECT_GE(checked, 12);
}

// Cutting and splitting on pictures made here, independent of the tables.
Image Disc(int w, int h, std::vector<std::tuple<double, double, double>> discs) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (auto [cx, cy, r] : discs) {
        double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
        float a = static_cast<float>(std::clamp(r - d + 0.5, 0.0, 1.0));
        if (a > img.At(x, y).a) img.At(x, y) = {0.2f * a, 0.6f * a, 0.9f * a, a};
      }
  return img;
}

TEST(Cutting, EveryPieceCountReassemblesWithOutlines) {
  Image whole = Disc(360, 300, {{180, 150, 400}});  // fully covered
  for (int n = 4; n <= 9; ++n) {
    SCOPED_TRACE(n);
    PieceSet set = CutJigsaw(whole, n, 7u * n);
    ASSERT_EQ(set.pieces.size(), static_cast<size_t>(n));
    std::vector<Image> pics;
    std::vector<std::pair<double, double>> offs;
    for (auto& p : set.pieces) {
      pics.push_back(p.picture);
      offs.push_back({p.offsetX, p.offsetY});
      // The outline is a visible but see-through silhouette of the piece,
      // darker at its rim than inside.
      const Image& o = p.outline;
      ASSERT_EQ(o.Width(), p.picture.Width());
      int cx = o.Width() / 2, cy = o.Height() / 2;
      if (p.picture.At(cx, cy).a > 0.99f) {
        EXPECT_NEAR(o.At(cx, cy).a, 0.35f, 0.05f);
      }
    }
    auto [worst, mean] = ReassemblyError(whole, pics, offs);
    EXPECT_LE(worst, 3.0f / 255);
    EXPECT_LE(mean, 0.2f / 255);
  }
  EXPECT_TRUE(JigsawRows(3).empty());
  EXPECT_THROW(CutJigsaw(whole, 10, 1), ContentError);
}

TEST(Cutting, ComponentsComeBiggestFirstThenRightToLeft) {
  Image img = Disc(200, 100, {{60, 50, 30}, {150, 30, 8}, {150, 75, 8}, {110, 20, 6}});
  PieceSet set = SplitComponents(img);
  ASSERT_EQ(set.pieces.size(), 4u);
  EXPECT_NEAR(set.pieces[0].offsetX, 60 - 100, 1.5);
  EXPECT_NEAR(set.pieces[1].offsetX, 150 - 100, 1.5);  // right column, top first
  EXPECT_NEAR(set.pieces[1].offsetY, 50 - 30, 1.5);
  EXPECT_NEAR(set.pieces[2].offsetY, 50 - 75, 1.5);
  EXPECT_NEAR(set.pieces[3].offsetX, 110 - 100, 1.5);
}

// Damaged tables fail before or while building, naming file and entry.
struct BadTable {
  const char* name;
  const char* table;
  const char* mentions;
};

class DamagedTable : public ::testing::TestWithParam<BadTable> {};

TEST_P(DamagedTable, IsAnErrorNamingFileAndEntry) {
  fs::path root = fs::temp_directory_path() / ("contentgen_bad_" + std::to_string(::getpid()) + "_" + GetParam().name);
  fs::create_directories(root / "assets" / "shop");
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
    Box b = OpaqueBounds(img, 0.5f);
    EXPECT_GE(b.w, 40);
    EXPECT_LE(b.w, 62);
    EXPECT_GE(b.x, 18);
    EXPECT_NEAR(b.x + b.w / 2.0, 50, 4);
    // Some pixel on the edge is partly covered.
    bool soft = false;
    for (auto& p : img.Pixels()) soft = soft || (p.a > 0.1f && p.a < 0.9f);
    EXPECT_TRUE(soft);
  }
}

}  // namespace
