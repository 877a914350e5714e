/*
 * Turns one letter entry of a content table into its picture, its puzzle pieces with their
 * outlines, and the menu and word pictures that go with it. The glyph is measured, drawn once with
 * cairo and cut into connected parts; those parts and the uncut picture feed all the puzzle
 * output. The card and the word picture take another path: they are built as JSON layers and drawn
 * by the shared layer code. Bad entries surface as ContentError, and the entry's fields and piece
 * count are checked before the first file is saved.
 */
#include "letters.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "draw.h"
#include "fonts.h"
#include "piece_data.h"
#include "pieces.h"
#include "shade.h"
#include "silhouette.h"
#include "utf8.h"

namespace contentgen {
namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// Ink size of shaped text at `px` pixels to the em.
std::pair<double, double> InkSize(const std::string& text, double px, FontStyle style) {
  // A single pixel is enough, because cairo's path extents ignore the surface size and clipping.
  // They ignore line width too, so callers must leave room for a stroke themselves.
  cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(probe);
  AppendTextPath(cr, text, px, style);
  double x0, y0, x1, y1;
  cairo_path_extents(cr, &x0, &y0, &x1, &y1);
  cairo_destroy(cr);
  cairo_surface_destroy(probe);
  return {x1 - x0, y1 - y0};
}

// The em size at which `text` fills a box of w x h pixels.
double FitText(const std::string& text, double w, double h, FontStyle style) {
  auto [iw, ih] = InkSize(text, 100, style);
  // Text without ink, such as a lone space, has zero extents; the fallback avoids dividing by
  // zero.
  if (iw <= 0 || ih <= 0) return 100;
  // Ink grows in proportion to the em, so one measurement at 100 is enough. Ink of 80 x 50 in a
  // box of 300 x 330 gives min(3.75, 6.6), hence an em of 375.
  return 100 * std::min(w / iw, h / ih);
}

void SavePng(const Image& img, const std::string& path) {
  fs::create_directories(fs::path(path).parent_path());
  std::string err;
  if (!WritePng(img, path, &err)) throw ContentError(err);
}

// Wraps layers built in code as a Node, the form table entries come in, with `where` as the place
// that errors refer to.
Image Draw(const Json& layers, int w, int h, const std::string& where) {
  return DrawLayers(Node(layers, where), w, h);
}

// The menu's card: the letter large in its colour on a light card edged in
// the same colour, so the carousel reads as one set of bright cards.
Image Card(const std::string& letter, const Node& fill, const std::string& where) {
  constexpr int kW = 460, kH = 560;
  // The colour is passed on as text because the layers are JSON that the drawing code parses
  // again.
  std::string colour = fill.String();
  double px = FitText(letter, 300, 330, FontStyle::Bold);
  Json layers = Json::array(
      {Json{{"shape", "rectangle"}, {"size", {kW - 30, kH - 30}}, {"radius", 64},
            {"fill", Json{{"linear", {"#ffffff", Shade(fill, 0.78)}}}}, {"stroke", colour}, {"line", 16}, {"shadow", true}},
       Json{{"shape", "circle"}, {"at", {kW / 2.0, kH / 2.0 + 6}}, {"size", 370}, {"fill", Shade(fill, 0.88)}},
       Json{{"text", letter}, {"bold", true}, {"size", px}, {"at", {kW / 2.0, kH / 2.0 + 6}}, {"fill", colour},
            {"stroke", Shade(fill, -0.35)}, {"line", 14}}});
  return Draw(layers, kW, kH, where + ": card");
}

// The word's picture: what the word names, and the word itself under it in
// the letter's colour, shaped right to left.
Image WordPicture(const std::string& word, const std::optional<Node>& emoji, const Node& fill, const std::string& where) {
  constexpr int kW = 640, kH = 720;
  Json layers = Json::array();
  // A word alone gets a box 300 high around the middle. Under an emoji the box shrinks to 150
  // around y = 610, so the letters stay between 535 and 685 of the 720 rows.
  double textY = kH / 2.0, textH = 300;
  if (emoji) {
    layers.push_back(Json{{"emoji", emoji->String()}, {"size", 430}, {"at", {kW / 2.0, 262}}, {"shadow", true}});
    textY = 610;
    textH = 150;
  }
  // Short words stop at a comfortable size instead of filling the height.
  double px = std::min(FitText(word, 560, textH, FontStyle::Bold), 190.0);
  // Light colours (the yellows) are darkened a little: thin strokes of
  // writing need more contrast than a letter's broad body.
  Rgba c = ParseColor(fill);
  // Weighted brightness, with green counting most: pure yellow gives 0.2126 + 0.7152 = 0.93 and is
  // darkened, while pure red gives 0.21 and is kept.
  bool light = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b > 0.65f;
  std::string ink = light ? Shade(fill, -0.22) : fill.String();
  layers.push_back(Json{{"text", word}, {"bold", true}, {"size", px}, {"at", {kW / 2.0, textY}}, {"fill", ink},
                        {"stroke", Shade(fill, -0.4)}, {"line", 12}});
  try {
    return Draw(layers, kW, kH, where + ": word");
  } catch (const ContentError& e) {
    // Reports the failure against the emoji's own node, so the message leads to the table field
    // rather than to layers made here.
    if (emoji) emoji->Fail(e.what());
    throw;
  }
}

}  // namespace

// Built on first use and kept for the whole run, so pointers into it stay valid. Entries are
// looked up by name, not position, and the value is written to the game's data, so renumbering
// changes the output.
const std::vector<LetterKind>& LetterKinds() {
  static const std::vector<LetterKind> kinds = {
      {"A", 0, U'\u0627'},     {"B", 1, U'\u0628'},    {"P", 2, U'\u067E'},   {"T", 3, U'\u062A'},
      {"TH", 4, U'\u062B'},    {"Jim", 5, U'\u062C'},  {"Che", 6, U'\u0686'}, {"He", 7, U'\u062D'},
      {"Khe", 8, U'\u062E'},   {"D", 9, U'\u062F'},    {"Zal", 10, U'\u0630'}, {"R", 11, U'\u0631'},
      {"Ze", 12, U'\u0632'},   {"Zhe", 13, U'\u0698'}, {"Sin", 14, U'\u0633'}, {"Shin", 15, U'\u0634'},
      {"Sad", 16, U'\u0635'},  {"Zad", 17, U'\u0636'}, {"Ta", 18, U'\u0637'},  {"Za", 19, U'\u0638'},
      {"Ain", 20, U'\u0639'},  {"Ghain", 21, U'\u063A'}, {"F", 22, U'\u0641'}, {"GH", 23, U'\u0642'},
      {"K", 24, U'\u06A9'},    {"G", 25, U'\u06AF'},   {"L", 26, U'\u0644'},  {"M", 27, U'\u0645'},
      {"N", 28, U'\u0646'},    {"Ha", 29, U'\u0647'},  {"Ye", 30, U'\u06CC'}, {"V", 31, U'\u0648'}};
  return kinds;
}

// Works from the entry alone, without drawing. The names must stay in step with those MakeLetter
// writes; the numbered piece and outline files are not listed.
std::vector<std::string> LetterOutputs(const Node& entry, const std::string& rel) {
  if (!entry.IsObject()) entry.Fail("expected an object");
  std::vector<std::string> out = {rel + ".png", rel + "/pieces.json", rel + "/map.png", rel + "/card.png"};
  if (entry.Has("word")) out.push_back(rel + "/word.png");
  return out;
}

std::vector<std::string> MakeLetter(const Node& e, const std::string& outDir, const std::string& rel,
                                    const std::string& voiceDir) {
  std::string letter = e.At("letter").String();
  std::u32string cps = CodePoints(letter);
  // Counts code points, not bytes: a letter followed by a combining mark is two and is refused.
  // From here on cps[0] exists.
  if (cps.size() != 1) e.At("letter").Fail("expected a single letter");
  const LetterKind* kind = nullptr;
  if (auto a = e.Find("alphabet")) {
    for (const LetterKind& k : LetterKinds())
      if (a->String() == k.name) kind = &k;
    if (!kind) a->Fail("unknown letter name '" + a->String() + "'");
    if (kind->letter != cps[0]) a->Fail(std::string("'") + kind->name + "' is not the letter " + letter);
  }
  double px = e.Number("size", 600, 16, 4000);
  FontStyle style = e.Bool("bold", false) ? FontStyle::Bold : FontStyle::Regular;
  int expect = e.Int("pieces", 0, 0, 16);
  // Draw the glyph through the layer machinery so fills and strokes work
  // as everywhere else: measure first, then place it with a margin.
  cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(probe);
  AppendGlyphPath(cr, cps[0], px, style);
  double x0, y0, x1, y1;
  cairo_path_extents(cr, &x0, &y0, &x1, &y1);
  cairo_destroy(cr);
  cairo_surface_destroy(probe);
  double line = e.Number("line", 0, 0, 200);
  // Half the stroke falls outside the path, so a line of 15 needs ceil(7.5) = 8 pixels, plus 4
  // spare: a margin of 12 on each side.
  int margin = static_cast<int>(std::ceil(line / 2)) + 4;
  int w = static_cast<int>(std::ceil(x1 - x0)) + 2 * margin, h = static_cast<int>(std::ceil(y1 - y0)) + 2 * margin;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cr = cairo_create(s);
  // Moves the ink's top left corner from (x0, y0) to (margin, margin), since glyph coordinates
  // start at the baseline and not at the ink.
  cairo_translate(cr, margin - x0, margin - y0);
  AppendGlyphPath(cr, cps[0], px, style);
  if (auto st = e.Find("stroke"); st && line > 0) {
    Rgba c = ParseColor(*st);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
    cairo_set_line_width(cr, line);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The path is kept for the fill, which then covers the stroke's inner half; with an opaque
    // fill, only line / 2 shows around the letter.
    cairo_stroke_preserve(cr);
  }
  Node fill = e.At("fill");
  Rgba fc = ParseColor(fill);
  cairo_set_source_rgba(cr, fc.r, fc.g, fc.b, fc.a);
  cairo_fill(cr);
  cairo_destroy(cr);
  Image whole = FromSurface(s);
  cairo_surface_destroy(s);

  std::optional<Node> word = e.Find("word"), emoji = e.Find("emoji");
  if (emoji && !word) emoji->Fail("a picture needs the word it shows");
  if (word) {
    // The comparison is by exact code point: a word typed with the Arabic kaf U+0643 does not
    // match the Persian U+06A9. An empty word is refused as well.
    std::u32string first = CodePoints(word->String());
    // Alef also begins a word as alef madda (آ).
    bool starts = !first.empty() && (first[0] == cps[0] || (cps[0] == U'\u0627' && first[0] == U'\u0622'));
    if (!starts) word->Fail("'" + word->String() + "' does not begin with " + letter);
  }
  e.Done();

  // The split sees the drawn picture, stroke included, so a wide line can join a dot to the body
  // and change the count. An expected count of 0 turns the check off.
  PieceSet set = SplitComponents(whole);
  if (expect > 0 && static_cast<int>(set.pieces.size()) != expect)
    e.Fail("the letter splits into " + std::to_string(set.pieces.size()) + " pieces, not " + std::to_string(expect));
  // Scales with the letter but never drops below 3: size 600 gives 4.8, rounded to 5, while size
  // 300 gives 2.4 and is raised to 3. Pieces and map share it so their outlines match.
  const int rim = std::max(3, static_cast<int>(std::lround(px * 0.008)));
  std::vector<Json> perPiece;
  const std::vector<std::string> kinds(set.pieces.size(), letter);
  std::vector<int> segments = Segments(kinds);
  std::vector<const Image*> pictures;
  // These point into set.pieces, so that vector must not grow or be reordered while they are in
  // use.
  for (const Piece& pc : set.pieces) pictures.push_back(&pc.picture);
  const std::vector<size_t> looks = Looks(kinds, pictures);
  // Segments, looks and perPiece all follow the order of set.pieces. Looks count from 0 here and
  // from 1 in the JSON.
  for (size_t i = 0; i < set.pieces.size(); ++i) {
    set.pieces[i].outline = Silhouette(set.pieces[i].picture, {0.35f, 0.8f, rim});
    perPiece.push_back(Json{{"segment", segments[i]},
                            {"look", looks[i] + 1},
                            {"polygon", PolygonJson(HullPolygon(set.pieces[i].picture, 12))}});
  }
  // The last part of rel names the voices: "pictures/alphabet/be" gives be.wav and be_word.wav.
  // The sounds are only referred to here, not made, so they are absent from the returned list.
  std::string name = fs::path(rel).filename().string();
  // The letter's pieces lie above its map, so the map can be a full
  // silhouette of the letter.
  SavePng(whole, outDir + "/" + rel + ".png");
  SavePng(Silhouette(whole, {0.35f, 0.8f, rim}), outDir + "/" + rel + "/map.png");
  SavePng(Card(letter, fill, e.Where()), outDir + "/" + rel + "/card.png");
  std::vector<std::string> made = {rel + ".png", rel + "/map.png", rel + "/card.png"};
  Json extra{{"letter", letter}};
  // An entry without "alphabet" is still made, but its data carries no alphabet number or name.
  if (kind) {
    extra["alphabetType"] = kind->value;
    extra["alphabetName"] = kind->name;
  }
  extra["map"] = rel + "/map.png";
  extra["card"] = rel + "/card.png";
  extra["voice"] = voiceDir + "/" + name + ".wav";
  if (word) {
    SavePng(WordPicture(word->String(), emoji, fill, e.Where()), outDir + "/" + rel + "/word.png");
    made.push_back(rel + "/word.png");
    extra["word"] = word->String();
    extra["wordPicture"] = rel + "/word.png";
    extra["wordVoice"] = voiceDir + "/" + name + "_word.wav";
  }
  auto files = WriteGamePieces(set, outDir, outDir + "/" + rel, rel + ".png", extra, perPiece);
  files.insert(files.end(), made.begin(), made.end());
  return files;
}

}  // namespace contentgen
