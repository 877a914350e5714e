// The fonts the content is drawn from: the colour emoji font (a bitmap font
// with one strike of about 136 x 128 pixels a glyph) and the Naskh Arabic
// regular and bold faces (outlines). FreeType faces must not be shared
// between threads, so each worker thread opens its own set on first use and
// keeps it until the thread ends; the paths are set once before any worker
// starts.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "image.h"

namespace contentgen {

struct FontPaths {
  std::string emoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
  std::string regular = "/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf";
  std::string bold = "/usr/share/fonts/truetype/noto/NotoNaskhArabic-Bold.ttf";
};

void SetFontPaths(const FontPaths& paths);
const FontPaths& GetFontPaths();
// Throws ContentError naming the first font file that is missing or not a font.
void CheckFonts();

enum class FontStyle { Regular, Bold };

// The emoji (one grapheme, variation selectors and joiners allowed) at the
// font's native strike size, premultiplied. Throws ContentError when the
// font has no single glyph for it.
Image EmojiBitmap(const std::string& utf8);

// One glyph of laid-out text, in font units from the pen's start on the
// baseline (y grows upwards, as in the font).
struct PlacedGlyph {
  unsigned glyph = 0;
  uint32_t cluster = 0;  // the first code point of the text it stands for
  int64_t x = 0, y = 0, advance = 0;
};

// A line of text in the order its glyphs stand from left to right: runs of
// one direction, each shaped on its own, so numerals and Latin words keep
// their reading order inside right-to-left text.
struct TextLayout {
  std::vector<PlacedGlyph> glyphs;
  int64_t advance = 0;
  double scale = 1;  // font units to pixels
};
TextLayout LayOutText(const std::string& utf8, double px, FontStyle style);

// Appends the outline of `utf8`, laid out as LayOutText does, to the
// current path of `cr`, scaled so the font's em is `px` pixels, with the
// pen starting at the current point's origin (0, 0) on the baseline.
// Returns the advance width in pixels.
double AppendTextPath(cairo_t* cr, const std::string& utf8, double px, FontStyle style);

// The outline of a single code point's default (isolated) glyph, unshaped.
void AppendGlyphPath(cairo_t* cr, char32_t codepoint, double px, FontStyle style);

}  // namespace contentgen
