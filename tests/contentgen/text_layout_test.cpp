// Drawn text stands in reading order: numerals and Latin words read left to
// right inside right-to-left Persian text, checked by the order of the code
// points the laid-out glyphs stand for, from left to right.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "bidi.h"
#include "fonts.h"
#include "utf8.h"

using namespace contentgen;

namespace {

struct LayoutCase {
  const char* name;
  std::string text;
  // Code point indices of the text from the left edge to the right.
  std::vector<uint32_t> leftToRight;
};

const LayoutCase kCases[] = {
    {"Ten", "۱۰", {0, 1}},
    {"Twelve", "۱۲", {0, 1}},
    {"WordThenNumber", "ساعت ۱۰", {5, 6, 4, 3, 2, 1, 0}},
    {"DigitThenWord", "۳ سیب", {4, 3, 2, 1, 0}},
    {"NumberThenWord", "۱۲ سیب", {5, 4, 3, 2, 0, 1}},
    {"LatinInsidePersian", "من Kudak دوست", {12, 11, 10, 9, 8, 3, 4, 5, 6, 7, 2, 1, 0}},
    {"PersianOnly", "سیب", {2, 1, 0}},
    {"LatinOnly", "Kudak", {0, 1, 2, 3, 4}},
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class LaidOutText : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LaidOutText, GlyphsStandInReadingOrder) {
  const LayoutCase& c = GetParam();
  TextLayout layout = LayOutText(c.text, 100, FontStyle::Bold);
  std::vector<uint32_t> clusters;
  int64_t pen = 0;
  for (const PlacedGlyph& g : layout.glyphs) {
    if (clusters.empty() || clusters.back() != g.cluster) clusters.push_back(g.cluster);
    EXPECT_GE(g.advance, 0);
    pen += g.advance;
  }
  EXPECT_EQ(clusters, c.leftToRight);
  EXPECT_EQ(pen, layout.advance);
  EXPECT_GT(layout.advance, 0);
}

INSTANTIATE_TEST_SUITE_P(Texts, LaidOutText, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(VisualRuns, NestNumberInsideLatinInsidePersian) {
  // "سیب ABC ۱۲ خوب": the Latin word and the number form one left-to-right
  // run between the two Persian words.
  std::u32string line = CodePoints("سیب ABC ۱۲ خوب");
  std::vector<TextRun> expected = {{10, 4, true}, {4, 6, false}, {0, 4, true}};
  EXPECT_EQ(VisualRuns(line), expected);
}

TEST(VisualRuns, EmptyLineHasNoRuns) { EXPECT_TRUE(VisualRuns(CodePoints("")).empty()); }

TEST(CodePoints, WhatIsNoCodePointBecomesTheReplacementCharacter) {
  EXPECT_EQ(CodePoints("\xF7\xBF\xBF\xBF"), U"\uFFFD");  // beyond U+10FFFF
  EXPECT_EQ(CodePoints("a\xED\xA0\x80"), U"a\uFFFD");    // a lone surrogate
  EXPECT_EQ(CodePoints("ساعت ۱۰"), U"ساعت ۱۰");
}

}  // namespace
