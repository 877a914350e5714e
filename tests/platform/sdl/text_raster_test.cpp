// Persian text: right-to-left shaping, bidirectional runs and wrapping, on
// the real default faces.
#include "platform/sdl/text_raster.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#include "platform/sdl/detail/bidi.h"
#include "platform/sdl/image.h"

namespace kudak {
namespace {

std::vector<std::string> FontDirs() { return {KUDAK_TEST_FONT_DIR, "/usr/share/fonts/truetype/noto"}; }

TextBitmap Render(TextRaster& r, std::string_view text, bool rtl, int px = 64, int wrap = 0,
                  TextAlign align = TextAlign::Center) {
  TextRequest rq;
  rq.text = text;
  rq.rtl = rtl;
  rq.pixelSize = px;
  rq.wrapWidth = wrap;
  rq.align = align;
  return r.Render(rq);
}

// Leftmost and rightmost columns with ink in rows [y0, y1).
std::pair<int, int> InkColumns(const TextBitmap& b, int y0, int y1) {
  int lo = INT_MAX, hi = -1;
  for (int y = std::max(0, y0); y < std::min(b.height, y1); ++y)
    for (int x = 0; x < b.width; ++x)
      if (b.At(x, y) > 128) lo = std::min(lo, x), hi = std::max(hi, x);
  return {lo, hi};
}

// How much `piece` differs from the same-sized strip of `whole` at its
// left or right edge (mean absolute coverage difference).
double StripDifference(const TextBitmap& whole, const TextBitmap& piece, bool atRight) {
  if (piece.width > whole.width || piece.height != whole.height) return 1e9;
  int x0 = atRight ? whole.width - piece.width : 0;
  double sum = 0;
  for (int y = 0; y < piece.height; ++y)
    for (int x = 0; x < piece.width; ++x) sum += std::abs(int(whole.At(x0 + x, y)) - int(piece.At(x, y)));
  return sum / (piece.width * piece.height);
}

class PersianText : public ::testing::Test {
 protected:
  TextRaster raster{FontDirs()};
};

TEST_F(PersianText, SalamReadsFromTheRight) {
  // سلام ends in a final meem whose tail is the word's only ink below the
  // baseline: drawn right to left it lies at the left end; shown as it
  // stands, left to right, it lies at the right end.
  TextBitmap rtl = Render(raster, "سلام", true);
  TextBitmap ltr = Render(raster, "سلام", false);
  ASSERT_GT(rtl.width, 0);
  ASSERT_GT(ltr.width, 0);
  int baseline = rtl.baseline + 64 / 10;  // clear of the letters' bodies
  auto [lo, hi] = InkColumns(rtl, baseline, rtl.height);
  ASSERT_GE(hi, 0) << "no ink below the baseline";
  EXPECT_LT(hi, rtl.width / 2) << "the meem's tail should be in the left half";
  auto [llo, lhi] = InkColumns(ltr, baseline, ltr.height);
  EXPECT_GT(lhi, ltr.width * 3 / 4) << "as it stands, left to right, the tail is at the right";
  // The first letter, seen, starts the word at its right edge: the word's
  // rightmost ink is no further right than the letter drawn alone would be.
  TextBitmap seen = Render(raster, "س", true);
  EXPECT_GT(seen.width, 0);
  EXPECT_GE(InkColumns(rtl, 0, rtl.height).second, rtl.width - seen.width);
}

struct MixedCase {
  const char* name;
  const char* text;       // a right-to-left field, logical order
  const char* piece;      // what must read left to right inside it
  const char* reversed;   // the piece in the wrong order
  bool atRight;           // where the piece stands on screen
};

class MixedLines : public PersianText, public ::testing::WithParamInterface<MixedCase> {};

TEST_P(MixedLines, KeepDigitsAndLatinInReadingOrder) {
  const MixedCase& c = GetParam();
  TextBitmap whole = Render(raster, c.text, true);
  TextBitmap piece = Render(raster, c.piece, false);
  TextBitmap wrong = Render(raster, c.reversed, false);
  ASSERT_GT(whole.width, piece.width);
  double right = StripDifference(whole, piece, c.atRight);
  double bad = StripDifference(whole, wrong, c.atRight);
  EXPECT_LT(right, 8.0) << "the piece is not where it belongs";
  EXPECT_LT(right * 4, bad) << "the piece looks as much like its reverse";
}

INSTANTIATE_TEST_SUITE_P(Lines, MixedLines,
                         ::testing::Values(MixedCase{"PersianDigitsFirst", "۱۲۳ سیب", "۱۲۳", "۳۲۱", true},
                                           MixedCase{"DigitsLast", "سیب 42", "42", "24", false},
                                           MixedCase{"DecimalNumber", "قیمت 12.5", "12.5", "5.21", false},
                                           MixedCase{"LatinWordLast", "سیب apples", "apples", "selppa", false},
                                           MixedCase{"LatinWordFirst", "apples سیب", "apples", "selppa", true}),
                         [](const auto& p) { return std::string(p.param.name); });

struct AsItStandsCase {
  const char* name;
  const char* text;
  const char* first;  // the first character, which must come leftmost
};

class AsItStands : public PersianText, public ::testing::WithParamInterface<AsItStandsCase> {};

TEST_P(AsItStands, IsShownLeftToRightInTheGivenOrder) {
  TextBitmap whole = Render(raster, GetParam().text, false);
  TextBitmap first = Render(raster, GetParam().first, false);
  ASSERT_GT(whole.width, first.width);
  EXPECT_LT(StripDifference(whole, first, false), 8.0);
}

INSTANTIATE_TEST_SUITE_P(Texts, AsItStands,
                         ::testing::Values(AsItStandsCase{"Latin", "ab", "a"},
                                           AsItStandsCase{"PersianDigits", "۱۲", "۱"},
                                           // سلام stored reversed in presentation forms
                                           AsItStandsCase{"PresentationForms", "\uFEE2\uFEFC\uFEB3", "\uFEE2"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PersianText, LatinLettersComeFromTheFallbackFace) {
  // The Persian face has no Latin letters; without the fallback they would
  // all be the same empty box.
  TextBitmap a = Render(raster, "ilo", false), b = Render(raster, "mwm", false);
  ASSERT_GT(a.width, 0);
  EXPECT_LT(a.width * 3, b.width * 2) << "narrow and wide letters have the same width";
}

TEST_F(PersianText, LongLinesWrapToTheWidthAndRightAlignedLinesEndAtTheRight) {
  const char* text = "این یک جمله بلند است که باید در چند خط نوشته شود";
  TextBitmap one = Render(raster, text, true, 40);
  TextBitmap wrapped = Render(raster, text, true, 40, one.width / 3, TextAlign::Right);
  EXPECT_EQ(one.lines, 1);
  EXPECT_GE(wrapped.lines, 3);
  EXPECT_LE(wrapped.width, one.width / 3);
  // Each line's ink ends near the right edge.
  int skip = wrapped.height / wrapped.lines;
  for (int l = 0; l < wrapped.lines; ++l) {
    auto [lo, hi] = InkColumns(wrapped, l * skip, (l + 1) * skip);
    ASSERT_GE(hi, 0) << "line " << l << " is empty";
    EXPECT_GT(hi, wrapped.width - 8) << "line " << l;
  }
}

TEST_F(PersianText, NewlinesStartLinesAndEmptyTextDrawsNothing) {
  EXPECT_EQ(Render(raster, "یک\nدو\nسه", true).lines, 3);
  TextBitmap none = Render(raster, "", true);
  EXPECT_EQ(none.width, 0);
  EXPECT_TRUE(none.coverage.empty());
}

TEST_F(PersianText, DamagedUtf8IsDrawnWithReplacementsNotRefused) {
  TextBitmap b = Render(raster, "\xff\xfe ab \xd8", false);
  EXPECT_GT(b.width, 0);
}

TEST_F(PersianText, ACachedSizeDoesNotLeakIntoTheNextRequest) {
  TextBitmap big = Render(raster, "سلام", true, 80);
  TextBitmap small = Render(raster, "سلام", true, 20);
  TextBitmap bigAgain = Render(raster, "سلام", true, 80);
  EXPECT_LT(small.width * 3, big.width);
  EXPECT_EQ(big.width, bigAgain.width);
  EXPECT_EQ(big.coverage, bigAgain.coverage);
}

// A word shaped in one piece by the text library itself, in one
// direction: what the field must show for a word it does not split.
TextBitmap WholeWord(std::string_view word, bool rtl, int px) {
  TextBitmap out;
  const std::string path = std::string(KUDAK_TEST_FONT_DIR) + "/NotoNaskhArabic-Regular.ttf";
  if (!TTF_WasInit() && TTF_Init() != 0) return out;
  TTF_Font* font = TTF_OpenFont(path.c_str(), px);
  if (!font) return out;
  TTF_SetFontDirection(font, rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
  TTF_SetFontScriptName(font, rtl ? "Arab" : "Latn");
  const std::string text(word);
  if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255})) {
    SDL_LockSurface(s);
    out.width = s->w;
    out.height = s->h;
    out.coverage.resize(static_cast<size_t>(s->w) * s->h);
    for (int y = 0; y < s->h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < s->w; ++x) out.coverage[static_cast<size_t>(y) * s->w + x] = static_cast<uint8_t>(row[x] >> 24);
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
  }
  TTF_CloseFont(font);
  return out;
}

// Mean coverage difference of two bitmaps of one size (255 when they differ in size).
double Difference(const TextBitmap& a, const TextBitmap& b) {
  if (a.width != b.width || a.height != b.height || a.coverage.empty()) return 255;
  double sum = 0;
  for (size_t i = 0; i < a.coverage.size(); ++i) sum += std::abs(int(a.coverage[i]) - int(b.coverage[i]));
  return sum / static_cast<double>(a.coverage.size());
}

struct MarkedWord {
  const char* name;
  const char* text;   // as the field is given it
  bool rtl;           // a right-to-left field, or shown as it stands
  const char* whole;  // the same word as one piece, marks after their letters
};

class MarkedWords : public PersianText, public ::testing::WithParamInterface<MarkedWord> {};

// Vowel marks, the tanween and the hamza above ride on their letter: the
// word is shaped in one piece, as the text library shapes it alone.
// KUDAK_TEXT_SHOTS=DIR keeps both bitmaps of each word there for a look.
TEST_P(MarkedWords, AreShapedWhole) {
  const MarkedWord& w = GetParam();
  TextBitmap field = Render(raster, w.text, w.rtl, 64, 0, TextAlign::Left);
  TextBitmap whole = WholeWord(w.whole, w.rtl, 64);
  ASSERT_GT(whole.width, 0);
  if (const char* dir = std::getenv("KUDAK_TEXT_SHOTS")) {
    for (auto [b, suffix] : {std::pair{&field, "field"}, std::pair{&whole, "whole"}}) {
      RgbaImage img;
      img.width = b->width;
      img.height = b->height;
      for (uint8_t c : b->coverage) img.pixels.insert(img.pixels.end(), {uint8_t(255 - c), uint8_t(255 - c), uint8_t(255 - c), 255});
      SavePng(std::string(dir) + "/" + w.name + "_" + suffix + ".png", img);
    }
  }
  EXPECT_EQ(field.width, whole.width) << "the word is laid out as pieces";
  EXPECT_LT(Difference(field, whole), 0.5) << "the word is not its whole shaping";
}

INSTANTIATE_TEST_SUITE_P(
    Words, MarkedWords,
    ::testing::Values(MarkedWord{"HamzaAbove", "ویژهٔ", true, "ویژهٔ"},
                      MarkedWord{"HamzaAboveOfRank", "رتبهٔ", true, "رتبهٔ"},
                      MarkedWord{"TanweenOnAlef", "مثلاً", true, "مثلاً"},
                      MarkedWord{"TanweenPlease", "لطفاً", true, "لطفاً"},
                      MarkedWord{"Kasra", "بِه", true, "بِه"},
                      MarkedWord{"ShaddaAndFatha", "بچّه‌ها", true, "بچّه‌ها"},
                      MarkedWord{"SuperscriptAlef", "رحمٰن", true, "رحمٰن"},
                      // stored reversed in presentation forms, the mark before its letter
                      MarkedWord{"ReversedTanween", "\u064B\uFE8E\uFED4\uFEC4\uFEDF", false,
                                 "\uFE8E\u064B\uFED4\uFEC4\uFEDF"}),
    [](const auto& p) { return std::string(p.param.name); });

struct RunCase {
  const char* name;
  const char32_t* text;
  bool rtl;
  std::vector<detail::BidiRun> runs;  // screen order, left to right
};

class Runs : public ::testing::TestWithParam<RunCase> {};

TEST_P(Runs, ComeInScreenOrder) {
  auto got = detail::VisualRuns(GetParam().text, GetParam().rtl);
  ASSERT_EQ(got.size(), GetParam().runs.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i], GetParam().runs[i]) << "run " << i << ": " << got[i].start << "+" << got[i].length
                                          << (got[i].rtl ? " rtl" : " ltr");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Runs,
    ::testing::Values(RunCase{"Latin", U"abc", false, {{0, 3, false}}},
                      RunCase{"Persian", U"سلام", true, {{0, 4, true}}},
                      RunCase{"DigitsAfter", U"سیب 42", true, {{4, 2, false}, {0, 4, true}}},
                      RunCase{"PersianDigitsBefore", U"۱۲۳ سیب", true, {{3, 4, true}, {0, 3, false}}},
                      RunCase{"PersianInLatin", U"ab سلام cd", false, {{0, 3, false}, {3, 4, true}, {7, 3, false}}},
                      RunCase{"Brackets", U"سیب (قیمت 12.5)", true, {{14, 1, true}, {10, 4, false}, {0, 10, true}}},
                      // a mark stays in its letter's run
                      RunCase{"HamzaAboveInASentence", U"رتبهٔ کودک", true, {{0, 10, true}}},
                      RunCase{"MarkBeforeDigits", U"علاوهٔ 2", true, {{7, 1, false}, {0, 7, true}}},
                      RunCase{"MarksInsideAWord", U"بچّه‌هاً", true, {{0, 8, true}}},
                      RunCase{"Empty", U"", true, {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Utf8, BadBytesBecomeReplacementCharacters) {
  EXPECT_EQ(detail::DecodeUtf8("a\xffz"), U"a\uFFFDz");
  EXPECT_EQ(detail::DecodeUtf8("\xd8"), U"\uFFFD");             // cut short
  EXPECT_EQ(detail::DecodeUtf8("\xc0\xaf"), U"\uFFFD\uFFFD");   // overlong
  EXPECT_EQ(detail::DecodeUtf8("سلام"), U"سلام");
  EXPECT_EQ(detail::EncodeUtf8(U"۳ سیب"), "۳ سیب");
}

}  // namespace
}  // namespace kudak
