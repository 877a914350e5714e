/*
 * Turns UTF-8 text into cairo paths and emoji into premultiplied pixels: HarfBuzz picks and places
 * the glyphs, FreeType supplies their outlines or bitmaps. Drawing calls reach their face through
 * Fonts(), which holds one set per thread and opens a face on first use from gPaths. SetFontPaths
 * therefore has to come first, because a slot that is already open keeps its file. Text stays in
 * font units through LayOutText and becomes pixels only when AppendGlyph replays each outline into
 * the cairo path.
 */
#include "fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb-ft.h>
#include <hb.h>

#include <memory>

#include "bidi.h"
#include "node.h"
#include "utf8.h"

namespace contentgen {
namespace {

FontPaths gPaths;  // written before workers start, read-only afterwards

struct Face {
  FT_Face ft = nullptr;
  hb_font_t* hb = nullptr;
};

// One thread's FreeType library and faces.
class ThreadFonts {
 public:
  ThreadFonts() { FT_Init_FreeType(&lib_); }
  ~ThreadFonts() {
    // Each HarfBuzz font holds a reference to its FreeType face, so it is released first; the
    // library goes last because it owns the faces' memory.
    for (Face* f : {&emoji_, &regular_, &bold_}) {
      if (f->hb) hb_font_destroy(f->hb);
      if (f->ft) FT_Done_Face(f->ft);
    }
    FT_Done_FreeType(lib_);
  }

  // A non-null slot.ft marks the slot as opened, so the path matters only on the first call for
  // that slot.
  Face& Get(const std::string& path, Face& slot, bool bitmap) {
    if (slot.ft) return slot;
    if (FT_New_Face(lib_, path.c_str(), 0, &slot.ft) != 0)
      throw ContentError("font " + path + " is missing or not a font (install fonts-noto-core and fonts-noto-color-emoji)");
    if (bitmap) {
      if (slot.ft->num_fixed_sizes < 1) throw ContentError("font " + path + " has no bitmap strike");
      // A bitmap font cannot be scaled freely: a strike has to be selected before its glyphs can
      // be loaded.
      FT_Select_Size(slot.ft, 0);
    }
    hb_face_t* face = hb_ft_face_create_referenced(slot.ft);
    slot.hb = hb_font_create(face);  // scale = units per em: positions in font units
    // The font took its own reference to the face, so this drops only the local one.
    hb_face_destroy(face);
    return slot;
  }
  Face& Emoji() { return Get(gPaths.emoji, emoji_, true); }
  Face& Text(FontStyle s) { return s == FontStyle::Bold ? Get(gPaths.bold, bold_, false) : Get(gPaths.regular, regular_, false); }

 private:
  FT_Library lib_ = nullptr;
  Face emoji_, regular_, bold_;
};

ThreadFonts& Fonts() {
  // Built on a thread's first call and destroyed when that thread ends, so a Face reference must
  // not be handed to another thread.
  thread_local ThreadFonts fonts;
  return fonts;
}

// The state FreeType passes back to the four callbacks below through their `user` pointer.
struct OutlineSink {
  cairo_t* cr;
  double scale, x, y;  // font units to pixels; pen origin
  // Where the last segment ended, in pixels. FreeType does not pass a curve's start point, and
  // ConicTo needs it.
  double lastX = 0, lastY = 0;
  double X(const FT_Vector* v) const { return x + v->x * scale; }
  // Font y grows upwards and cairo's downwards: with y = 100 and scale 0.02, a point at 500 lands
  // at 90.
  double Y(const FT_Vector* v) const { return y - v->y * scale; }
};

int MoveTo(const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  // FreeType gives no signal at the end of a contour, so each new one closes the one before;
  // AppendGlyph closes the last.
  cairo_close_path(s->cr);
  s->lastX = s->X(to);
  s->lastY = s->Y(to);
  cairo_move_to(s->cr, s->lastX, s->lastY);
  return 0;
}
int LineTo(const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  s->lastX = s->X(to);
  s->lastY = s->Y(to);
  cairo_line_to(s->cr, s->lastX, s->lastY);
  return 0;
}
int ConicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  // Along one axis, a start of 0, control of 30 and end of 60 give cubic controls at 20 and 40.
  double cx = s->X(c), cy = s->Y(c), tx = s->X(to), ty = s->Y(to);
  // Quadratic to cubic: control points two thirds of the way to the conic's.
  cairo_curve_to(s->cr, s->lastX + 2.0 / 3 * (cx - s->lastX), s->lastY + 2.0 / 3 * (cy - s->lastY),
                 tx + 2.0 / 3 * (cx - tx), ty + 2.0 / 3 * (cy - ty), tx, ty);
  s->lastX = tx;
  s->lastY = ty;
  return 0;
}
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  s->lastX = s->X(to);
  s->lastY = s->Y(to);
  cairo_curve_to(s->cr, s->X(c1), s->Y(c1), s->X(c2), s->Y(c2), s->lastX, s->lastY);
  return 0;
}

void AppendGlyph(cairo_t* cr, FT_Face face, unsigned glyph, double scale, double x, double y) {
  // Unscaled loading yields font units whatever size is set on the face. A glyph that fails to
  // load is left out, but the caller's pen positions do not change.
  if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0) return;
  if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return;
  static const FT_Outline_Funcs funcs = {MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
  OutlineSink sink{cr, scale, x, y};
  FT_Outline_Decompose(&face->glyph->outline, &funcs, &sink);
  cairo_close_path(cr);
}

}  // namespace

void SetFontPaths(const FontPaths& paths) { gPaths = paths; }
const FontPaths& GetFontPaths() { return gPaths; }

void CheckFonts() {
  Fonts().Emoji();
  Fonts().Text(FontStyle::Regular);
  Fonts().Text(FontStyle::Bold);
}

// Shaping lets the font join a sequence of several code points into one glyph. Zero pictures, or
// two because the parts did not join, both end in the error below.
Image EmojiBitmap(const std::string& utf8) {
  Face& f = Fonts().Emoji();
  hb_buffer_t* buf = hb_buffer_create();
  hb_buffer_add_utf8(buf, utf8.c_str(), -1, 0, -1);
  hb_buffer_guess_segment_properties(buf);
  hb_shape(f.hb, buf, nullptr, 0);
  unsigned n = 0;
  hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
  // Variation selectors may survive as zero-width glyphs; keep the one glyph
  // that has a picture.
  std::vector<unsigned> glyphs;
  // After shaping, `codepoint` holds a glyph index, and 0 is the font's missing-glyph entry. The
  // indices are copied because `info` points into the buffer destroyed next.
  for (unsigned i = 0; i < n; ++i)
    if (info[i].codepoint != 0) glyphs.push_back(info[i].codepoint);
  hb_buffer_destroy(buf);
  Image best;
  int pictures = 0;
  for (unsigned g : glyphs) {
    if (FT_Load_Glyph(f.ft, g, FT_LOAD_COLOR) != 0) continue;
    if (FT_Render_Glyph(f.ft->glyph, FT_RENDER_MODE_NORMAL) != 0) continue;
    const FT_Bitmap& bm = f.ft->glyph->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_BGRA || bm.width == 0) continue;
    ++pictures;
    Image img(static_cast<int>(bm.width), static_cast<int>(bm.rows));
    for (int y = 0; y < img.Height(); ++y) {
      // Rows are stepped by `pitch`, which can differ from width * 4.
      const uint8_t* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
      for (int x = 0; x < img.Width(); ++x) {
        const uint8_t* p = row + x * 4;  // premultiplied BGRA
        img.At(x, y) = {p[2] / 255.0f, p[1] / 255.0f, p[0] / 255.0f, p[3] / 255.0f};
      }
    }
    best = std::move(img);
  }
  if (pictures != 1) throw ContentError("the emoji font has no single picture for '" + utf8 + "'");
  return best;
}

TextLayout LayOutText(const std::string& utf8, double px, FontStyle style) {
  Face& f = Fonts().Text(style);
  TextLayout layout;
  // For example, 48 px with 1000 units per em gives 0.048 pixels per unit.
  layout.scale = px / f.ft->units_per_EM;
  std::u32string text = CodePoints(utf8);
  const auto* codes = reinterpret_cast<const uint32_t*>(text.data());
  for (const TextRun& run : VisualRuns(text)) {
    // The whole line is the context, so letters join across a run's edge.
    hb_buffer_t* buf = hb_buffer_create();
    hb_buffer_add_utf32(buf, codes, static_cast<int>(text.size()), static_cast<unsigned>(run.start), static_cast<int>(run.length));
    // Set before the guess, which fills in only unset properties, so the direction found by
    // VisualRuns stands.
    hb_buffer_set_direction(buf, run.rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(buf);
    hb_shape(f.hb, buf, nullptr, 0);
    unsigned n = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
    // HarfBuzz hands a right-to-left run over in visual order already.
    int64_t penY = 0;
    for (unsigned i = 0; i < n; ++i) {
      // Offsets shift only the drawn glyph, while advances move the pen: at advance 1200 an
      // x_offset of -50 places the glyph at 1150, and the next pen position still counts from
      // 1200.
      layout.glyphs.push_back({info[i].codepoint, info[i].cluster, layout.advance + pos[i].x_offset, penY + pos[i].y_offset, pos[i].x_advance});
      layout.advance += pos[i].x_advance;
      penY += pos[i].y_advance;
    }
    hb_buffer_destroy(buf);
  }
  return layout;
}

double AppendTextPath(cairo_t* cr, const std::string& utf8, double px, FontStyle style) {
  TextLayout layout = LayOutText(utf8, px, style);
  // Must be the face LayOutText shaped with, since glyph indices mean nothing in another font.
  FT_Face face = Fonts().Text(style).ft;
  for (const PlacedGlyph& g : layout.glyphs)
    AppendGlyph(cr, face, g.glyph, layout.scale, static_cast<double>(g.x) * layout.scale, static_cast<double>(-g.y) * layout.scale);
  return static_cast<double>(layout.advance) * layout.scale;
}

void AppendGlyphPath(cairo_t* cr, char32_t codepoint, double px, FontStyle style) {
  Face& f = Fonts().Text(style);
  unsigned g = FT_Get_Char_Index(f.ft, codepoint);
  if (g == 0) throw ContentError("the letter font has no glyph for U+" + std::to_string(static_cast<unsigned>(codepoint)));
  AppendGlyph(cr, f.ft, g, px / f.ft->units_per_EM, 0, 0);
}

}  // namespace contentgen
