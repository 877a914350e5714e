// Text to pixels: lays out a text item's string in its box and renders the
// glyphs as a coverage mask, on SDL_ttf (HarfBuzz shaping) and FriBidi.
// Right-to-left text is logical-order Persian: each line is split into runs
// of one direction in screen order and each run is shaped in its own
// direction, so digits and Latin words inside it read left to right; a
// vowel mark or hamza stays in its letter's run. Text that is not
// right-to-left is shown as it stands, left to right, each mark stored
// before its Arabic letter (reversed text) shaped on that letter. Letters
// the item's font lacks (Latin in a Persian face) come from a fallback face.
//
// Owns its fonts (one per font file, resized per request); pixels go to the
// caller. Needs TTF_Init (done on first use) but no window. A font that
// cannot be read is logged once per process and the default face is used.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/asset.h"
#include "platform/render/render.h"

namespace kudak {

struct TextBitmap {
  int width = 0, height = 0;
  std::vector<uint8_t> coverage;  // 0..255 a pixel, top row first
  int lines = 0;
  int baseline = 0;  // rows from the top to the first line's baseline

  uint8_t At(int x, int y) const { return coverage[static_cast<size_t>(y) * width + x]; }
};

struct TextRequest {
  std::string_view text;
  const FontAsset* font = nullptr;  // none: the default face
  bool bold = false;                // with no font: the default bold face
  int pixelSize = 32;               // the em size in pixels
  bool rtl = false;
  TextAlign align = TextAlign::Center;
  int wrapWidth = 0;                // pixels; longer lines break at spaces; 0: no wrapping
};

class TextRaster {
 public:
  // `fontDirs` are searched in order for the default faces
  // (NotoNaskhArabic-Regular/Bold.ttf) and the Latin fallback
  // (NotoSans-Regular/Bold.ttf).
  explicit TextRaster(std::vector<std::string> fontDirs);
  ~TextRaster();
  TextRaster(const TextRaster&) = delete;
  TextRaster& operator=(const TextRaster&) = delete;

  // Lines are aligned within the widest; an empty bitmap when there is
  // nothing to show or no font could be opened (logged once).
  TextBitmap Render(const TextRequest& request);

  // Fonts of asset sources that have gone are closed; call between scenes.
  void ForgetUnusedFonts();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kudak
