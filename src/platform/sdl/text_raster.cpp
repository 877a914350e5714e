/*
 * Turns a string into a coverage mask in two passes. Render first breaks the text into lines, cuts
 * each line into segments of one font and one direction and measures them; then it draws the
 * segments side by side at the measured advances. Open fonts are kept in a map and shared between
 * requests, so nothing may rely on the state a font was left in: the size is set at the start of
 * each Render, and direction and script before each measuring or drawing.
 */
#include "platform/sdl/text_raster.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "platform/io/files.h"
#include "platform/core/log.h"
#include "platform/sdl/detail/bidi.h"

namespace kudak {
namespace {

constexpr int kMaxPixelSize = 512;

struct FontFile {
  Files::Bytes bytes;  // an asset's: TTF_Font reads from these for as long as it is open
  TTF_Font* font = nullptr;
  int size = 0;
  std::weak_ptr<const AssetSource> source;  // empty for files found on disk
  bool fromAsset = false;

  // The body runs before the members are destroyed, so `bytes` is still there while the font
  // closes.
  ~FontFile() {
    if (font) TTF_CloseFont(font);
  }
};

// A piece of a line shaped with one font in one direction.
struct Segment {
  // Indices into the whole decoded text, not into the line.
  size_t start = 0, length = 0;
  bool rtl = false;
  FontFile* face = nullptr;
};

// Characters that may stay in the font of the text before them: ASCII other than letters and
// digits, the no-break space and the general punctuation block.
bool IsNeutral(char32_t c) {
  if (c < 0x80) return !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
  return c == 0x00A0 || (c >= 0x2000 && c <= 0x206F);
}

}  // namespace


struct TextRaster::Impl {
  std::vector<std::string> dirs;
  std::map<std::string, std::unique_ptr<FontFile>> fonts;  // by "file:PATH" or "asset:SOURCE:PATH"
  // Keys that did not open or could not be read. Nothing removes them, so a broken font file is
  // not tried again at each Render.
  std::set<std::string> failed;

  // An asset's font from its bytes; one on disk (`bytes` none) from its
  // file, read as glyphs are wanted rather than held whole (a default face
  // is half a megabyte).
  FontFile* Open(const std::string& key, std::optional<Files::Bytes> bytes, const std::string& name) {
    auto f = std::make_unique<FontFile>();
    if (bytes) f->bytes = std::move(*bytes);
    SDL_RWops* rw = !bytes ? SDL_RWFromFile(name.c_str(), "rb")
                           : SDL_RWFromConstMem(f->bytes.data(), static_cast<int>(f->bytes.size()));
    // The 1 hands `rw` to SDL_ttf, which closes it with the font, or at once if opening fails. The
    // 32 is only a starting size, noted in `size` so that SetSize knows when a change is needed.
    f->font = rw ? TTF_OpenFontRW(rw, 1, 32) : nullptr;
    if (!f->font) {
      failed.insert(key);
      Log::WarningOnce("cannot open font " + name + ": " + TTF_GetError());
      return nullptr;
    }
    f->size = 32;
    // The map owns the font from here on; the raw pointer holds until its entry is erased.
    auto* raw = f.get();
    fonts[key] = std::move(f);
    return raw;
  }

  // A face from the font directories, by file name.
  FontFile* FileFace(const std::string& fileName) {
    for (const auto& dir : dirs) {
      std::string path = Files::Join(dir, fileName);
      std::string key = "file:" + path;
      if (auto it = fonts.find(key); it != fonts.end()) return it->second.get();
      // A missing file is passed over without being marked as failed, so it is found if it turns
      // up later.
      if (failed.count(key) || !Files::Exists(path)) continue;
      if (FontFile* f = Open(key, std::nullopt, path)) return f;
    }
    return nullptr;
  }

  FontFile* DefaultFace(bool bold) {
    FontFile* f = FileFace(bold ? "NotoNaskhArabic-Bold.ttf" : "NotoNaskhArabic-Regular.ttf");
    // Without a bold file the regular face is better than no text.
    if (!f && bold) f = FileFace("NotoNaskhArabic-Regular.ttf");
    if (!f) Log::WarningOnce("no default font found (NotoNaskhArabic-Regular.ttf); texts are not drawn");
    return f;
  }

  FontFile* AssetFace(const FontAsset& asset) {
    auto source = asset.source;
    if (!source || asset.missing) return nullptr;
    std::string key = "asset:" + std::to_string(reinterpret_cast<uintptr_t>(source.get())) + ":" + asset.path;
    if (auto it = fonts.find(key); it != fonts.end()) {
      if (it->second->source.lock() == source) return it->second.get();
      fonts.erase(it);  // a new source at a freed source's address
    }
    if (failed.count(key)) return nullptr;
    auto bytes = source->Read(asset.path);
    if (!bytes) {
      failed.insert(key);
      Log::WarningOnce("cannot read font '" + asset.path + "' from " + source->Describe());
      return nullptr;
    }
    FontFile* f = Open(key, std::move(*bytes), "'" + asset.path + "'");
    if (f) {
      f->source = source;
      f->fromAsset = true;
    }
    return f;
  }

  static void SetSize(FontFile* f, int px) {
    // `size` changes only on success; after a failure the font keeps its old size and the next
    // request tries again.
    if (f && f->size != px && TTF_SetFontSize(f->font, px) == 0) f->size = px;
  }

  static bool Provides(FontFile* f, char32_t c) { return f && TTF_GlyphIsProvided32(f->font, c) != 0; }

  // The line's segments in screen order, left to right.
  static std::vector<Segment> Segments(const std::u32string& text, size_t from, size_t to, bool rtlBase,
                                       FontFile* primary, FontFile* fallback) {
    std::vector<Segment> out;
    std::u32string line = text.substr(from, to - from);
    // Left-to-right text is shown as it stands: no reordering at all.
    std::vector<detail::BidiRun> runs;
    if (rtlBase) runs = detail::VisualRuns(line, true);
    else if (!line.empty()) runs.push_back({0, line.size(), false});
    for (const auto& run : runs) {
      size_t first = out.size();
      FontFile* current = nullptr;
      for (size_t i = run.start; i < run.start + run.length; ++i) {
        char32_t c = line[i];
        FontFile* face = primary;
        // Neutral characters stay with the current font where it has them. With Latin only in the
        // fallback, "ab cd" is one fallback segment of five characters, as the space does not
        // switch back to the primary. A character that neither font has goes to the primary.
        if (current && IsNeutral(c) && Provides(current, c)) face = current;
        else if (!Provides(primary, c) && Provides(fallback, c)) face = fallback;
        if (face == current && !out.empty() && out.size() > first) {
          ++out.back().length;
        } else {
          out.push_back({from + i, 1, run.rtl, face});
          current = face;
        }
      }
      // Segments are collected in logical order, but a right-to-left run starts at its right end.
      // Segments A, B of such a run become B, A on screen; those of earlier runs, before `first`,
      // stay put.
      if (run.rtl) std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
    }
    return out;
  }

  // HarfBuzz lays Arabic-script text out right to left even when asked for
  // left to right, so left-to-right pieces (digits inside Persian, text
  // shown as it stands) are shaped as Latin: glyphs in the given order.
  static void Prepare(const Segment& s) {
    TTF_SetFontDirection(s.face->font, s.rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(s.face->font, s.rtl ? "Arab" : "Latn");
  }

  static int Advance(const Segment& s, const std::u32string& text) {
    Prepare(s);
    std::string utf8 = detail::EncodeUtf8(std::u32string_view(text).substr(s.start, s.length));
    int w = 0, h = 0;
    // A segment that cannot be measured takes no room, and the rest of the line is still laid out.
    if (TTF_SizeUTF8(s.face->font, utf8.c_str(), &w, &h) != 0) return 0;
    return w;
  }

  // Measures through the same Segments and Advance as Render, so a line accepted while wrapping
  // has the same width when it is drawn.
  static int Width(const std::u32string& text, size_t from, size_t to, bool rtl, FontFile* primary,
                   FontFile* fallback) {
    int w = 0;
    for (const auto& s : Segments(text, from, to, rtl, primary, fallback)) w += Advance(s, text);
    return w;
  }

  // Greedy breaking at spaces; a word longer than the width gets a line of
  // its own and overflows.
  static void BreakParagraph(const std::u32string& text, size_t from, size_t to, const TextRequest& rq,
                             FontFile* primary, FontFile* fallback, std::vector<std::pair<size_t, size_t>>& lines) {
    // An empty paragraph still gives a line, so blank lines keep their height.
    if (rq.wrapWidth <= 0 || from == to) {
      lines.emplace_back(from, to);
      return;
    }
    size_t start = from;
    while (start < to) {
      std::vector<size_t> breaks;
      // A break is the first space after a word, so the line ends before it: "ab  cd" can end at 2
      // or at 6, its full length.
      for (size_t i = start + 1; i < to; ++i)
        if (text[i] == ' ' && text[i - 1] != ' ') breaks.push_back(i);
      breaks.push_back(to);
      // The first break is taken whatever its width. It lies beyond `start`, so each round moves
      // on even when a single word is too wide.
      size_t accepted = breaks.front();
      for (size_t b : breaks) {
        if (Width(text, start, b, rq.rtl, primary, fallback) > rq.wrapWidth) break;
        accepted = b;
      }
      lines.emplace_back(start, accepted);
      start = accepted;
      while (start < to && text[start] == ' ') ++start;
    }
  }
};

TextRaster::TextRaster(std::vector<std::string> fontDirs) : impl_(std::make_unique<Impl>()) {
  impl_->dirs = std::move(fontDirs);
  // If this fails, Render returns empty bitmaps.
  if (!TTF_WasInit() && TTF_Init() != 0) Log::Error(std::string("the text library did not start: ") + TTF_GetError());
}

TextRaster::~TextRaster() { impl_->fonts.clear(); }

void TextRaster::ForgetUnusedFonts() {
  for (auto it = impl_->fonts.begin(); it != impl_->fonts.end();) {
    // Fonts from disk are kept; only an asset's font goes, once its source has expired.
    if (it->second->fromAsset && it->second->source.expired()) it = impl_->fonts.erase(it);
    else ++it;
  }
}

TextBitmap TextRaster::Render(const TextRequest& rq) {
  TextBitmap out;
  if (rq.text.empty() || !TTF_WasInit()) return out;
  bool bold = rq.bold;
  FontFile* primary = nullptr;
  if (rq.font) {
    primary = impl_->AssetFace(*rq.font);
    // The asset's path overrides rq.bold, even when the asset cannot be read: a path with "Bold"
    // in it then gives the bold default face, and it picks the fallback's weight too.
    bold = rq.font->path.find("Bold") != std::string::npos;
  }
  if (!primary) primary = impl_->DefaultFace(bold);
  if (!primary) return out;
  FontFile* fallback = impl_->FileFace(bold ? "NotoSans-Bold.ttf" : "NotoSans-Regular.ttf");
  if (fallback == primary) fallback = nullptr;
  int px = std::clamp(rq.pixelSize, 1, kMaxPixelSize);
  Impl::SetSize(primary, px);
  Impl::SetSize(fallback, px);

  // The changes to `text` must all be made before lines are broken, because lines and segments
  // hold indices into it.
  std::u32string text = detail::DecodeUtf8(rq.text);
  text.erase(std::remove(text.begin(), text.end(), U'\r'), text.end());
  if (!rq.rtl) detail::MarksAfterTheirLetters(text);
  std::vector<std::pair<size_t, size_t>> lines;
  size_t start = 0;
  // Runs one past the end to close the last paragraph: "a\nb" gives the ranges 0 to 1 and 2 to 3.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == U'\n') {
      Impl::BreakParagraph(text, start, i, rq, primary, fallback, lines);
      start = i + 1;
    }
  }

  struct Placed {
    std::vector<Segment> segments;
    // One for each segment, at the same index.
    std::vector<int> advances;
    int width = 0;
  };
  std::vector<Placed> placed(lines.size());
  int widest = 0;
  for (size_t l = 0; l < lines.size(); ++l) {
    placed[l].segments = Impl::Segments(text, lines[l].first, lines[l].second, rq.rtl, primary, fallback);
    for (const auto& s : placed[l].segments) {
      placed[l].advances.push_back(Impl::Advance(s, text));
      placed[l].width += placed[l].advances.back();
    }
    widest = std::max(widest, placed[l].width);
  }
  // Text of newlines alone has lines but no width, and ends here as an empty bitmap.
  if (widest <= 0) return out;

  const int skip = TTF_FontLineSkip(primary->font);
  const int ascent = TTF_FontAscent(primary->font);
  out.width = widest;
  // The last line needs its full height, not a skip: three lines with a skip of 40 and a height of
  // 45 make 125 rows.
  out.height = static_cast<int>(lines.size() - 1) * skip + TTF_FontHeight(primary->font);
  out.lines = static_cast<int>(lines.size());
  out.baseline = ascent;
  out.coverage.assign(static_cast<size_t>(out.width) * out.height, 0);

  for (size_t l = 0; l < placed.size(); ++l) {
    const Placed& p = placed[l];
    // With the widest line at 200 and this one at 140, x starts at 0, 60 or, centred, 30.
    int x = rq.align == TextAlign::Left ? 0 : rq.align == TextAlign::Right ? widest - p.width : (widest - p.width) / 2;
    int top = static_cast<int>(l) * skip;
    for (size_t k = 0; k < p.segments.size(); ++k) {
      const Segment& s = p.segments[k];
      Impl::Prepare(s);
      std::string utf8 = detail::EncodeUtf8(std::u32string_view(text).substr(s.start, s.length));
      SDL_Surface* glyphs = TTF_RenderUTF8_Blended(s.face->font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
      if (glyphs) {
        // Puts the segment's baseline on the line's: with a primary ascent of 30 and a fallback
        // ascent of 25, the fallback starts 5 rows lower. A taller fallback can start above the
        // bitmap, and the bounds checks below cut it off.
        int dy = top + ascent - TTF_FontAscent(s.face->font);
        SDL_LockSurface(glyphs);
        // Blended output is 32-bit ARGB; only the alpha (coverage) is kept,
        // so overlapping neighbours merge by taking the larger value.
        for (int gy = 0; gy < glyphs->h; ++gy) {
          int y = dy + gy;
          if (y < 0 || y >= out.height) continue;
          const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(glyphs->pixels) + gy * glyphs->pitch);
          for (int gx = 0; gx < glyphs->w; ++gx) {
            int xx = x + gx;
            if (xx < 0 || xx >= out.width) continue;
            auto a = static_cast<uint8_t>(row[gx] >> 24);
            uint8_t& dst = out.coverage[static_cast<size_t>(y) * out.width + xx];
            dst = std::max(dst, a);
          }
        }
        SDL_UnlockSurface(glyphs);
        SDL_FreeSurface(glyphs);
      }
      // Moves on even when the segment did not render, so those after it keep their places.
      x += p.advances[k];
    }
  }
  return out;
}

}  // namespace kudak
