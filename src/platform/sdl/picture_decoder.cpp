#include "platform/sdl/picture_decoder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/sdl/detail/shrink.h"

namespace kudak {
namespace {

std::pair<int, int> Scaled(int w, int h, double scale) {
  if (!(scale < 1.0)) return {w, h};
  return {std::max(1, static_cast<int>(std::ceil(w * scale))), std::max(1, static_cast<int>(std::ceil(h * scale)))};
}

// Between a decoder and the sink: shrinks when asked and watches alpha.
class Rows {
 public:
  Rows(const PictureSink& sink, PictureInfo& info) : sink_(sink), info_(info) {}

  // The stored size is known; false when the sink refuses the picture.
  bool Begin(int w, int h, const PictureScale& scaleFor) {
    info_.width = w;
    info_.height = h;
    const auto size = Scaled(w, h, scaleFor(w, h));
    const int nw = size.first, nh = size.second;
    if (!sink_.begin(nw, nh)) {
      info_.error = "not taken at " + std::to_string(nw) + " x " + std::to_string(nh);
      return false;
    }
    info_.shrunk = nw != w || nh != h;
    info_.opaque = true;
    if (info_.shrunk) shrinker_.emplace(w, h, nw, nh, [this, nw](int y, const uint32_t* row) { Emit(y, row, nw); });
    newWidth_ = nw;
    return true;
  }
  void Add(int y, const uint32_t* row) {
    if (shrinker_) shrinker_->AddRow(row);
    else Emit(y, row, newWidth_);
  }

 private:
  void Emit(int y, const uint32_t* row, int n) {
    for (int x = 0; x < n && info_.opaque; ++x) info_.opaque = (row[x] >> 24) == 0xFF;
    sink_.row(y, row);
  }
  const PictureSink& sink_;
  PictureInfo& info_;
  std::optional<detail::RowShrinker> shrinker_;
  int newWidth_ = 0;
};

// Everything the PNG reader touches after setjmp lives here, made before
// it, so a longjmp out of libpng leaves nothing half-built on the stack.
struct PngRead {
  const Files::Bytes* bytes = nullptr;
  size_t at = 0;
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<uint32_t> row;
  std::string error;
  bool interlaced = false;
};

void ReadBytes(png_structp png, png_bytep out, png_size_t n) {
  auto* r = static_cast<PngRead*>(png_get_io_ptr(png));
  if (n > r->bytes->size() - r->at) png_error(png, "the file ends early");
  std::memcpy(out, r->bytes->data() + r->at, n);
  r->at += n;
}

void OnError(png_structp png, png_const_charp message) {
  auto* r = static_cast<PngRead*>(png_get_error_ptr(png));
  r->error = message ? message : "damaged";
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// True when every row went to `rows`; r.interlaced when the file must go
// the general way.
bool DecodePng(PngRead& r, Rows& rows, const PictureScale& scaleFor) {
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, OnError, OnWarning);
  r.info = r.png ? png_create_info_struct(r.png) : nullptr;
  if (!r.info) {
    r.error = "out of memory";
    return false;
  }
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_set_read_fn(r.png, &r, ReadBytes);
  png_set_user_limits(r.png, 16384, 16384);
  png_read_info(r.png, r.info);
  png_uint_32 w = 0, h = 0;
  int depth = 0, colour = 0, interlace = 0;
  png_get_IHDR(r.png, r.info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
  if (interlace != PNG_INTERLACE_NONE) {
    r.interlaced = true;
    return false;
  }
  // Any PNG becomes 8-bit B, G, R, A bytes: one ARGB8888 pixel each.
  png_set_expand(r.png);
  png_set_strip_16(r.png);
  png_set_gray_to_rgb(r.png);
  png_set_bgr(r.png);
  png_set_filler(r.png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(r.png, r.info);
  if (!rows.Begin(static_cast<int>(w), static_cast<int>(h), scaleFor)) return false;
  r.row.resize(w);
  for (png_uint_32 y = 0; y < h; ++y) {
    png_read_row(r.png, reinterpret_cast<png_bytep>(r.row.data()), nullptr);
    rows.Add(static_cast<int>(y), r.row.data());
  }
  png_read_end(r.png, nullptr);  // a file cut short after its pixels is damaged too
  return true;
}

// A JPEG, or an interlaced PNG, through SDL_image: decoded whole, then
// given row by row. Other formats are refused: pictures come in packs from
// the network, and each decoder is more to trust.
void DecodeGeneral(const Files::Bytes& bytes, Rows& rows, PictureInfo& info, const PictureScale& scaleFor,
                   SDL_Surface* (*load)(SDL_RWops*)) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* decoded = rw ? load(rw) : nullptr;
  if (rw) SDL_RWclose(rw);
  SDL_Surface* argb = decoded ? SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
  if (decoded) SDL_FreeSurface(decoded);
  if (!argb) {
    info.error = IMG_GetError();
    return;
  }
  if (rows.Begin(argb->w, argb->h, scaleFor)) {
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y)
      rows.Add(y, reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                    static_cast<size_t>(y) * argb->pitch));
    SDL_UnlockSurface(argb);
    info.ok = true;
  }
  SDL_FreeSurface(argb);
}

}  // namespace

PictureInfo DecodePictureRows(const Files::Bytes& bytes, const PictureScale& scaleFor, const PictureSink& sink) {
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, kJpeg[3] = {0xFF, 0xD8, 0xFF};
  PictureInfo info;
  Rows rows(sink, info);
  if (bytes.size() >= 3 && std::memcmp(bytes.data(), kJpeg, 3) == 0) {
    DecodeGeneral(bytes, rows, info, scaleFor, IMG_LoadJPG_RW);
    return info;
  }
  if (bytes.size() < 8 || std::memcmp(bytes.data(), kPng, 8) != 0) {
    info.error = "not a PNG or JPEG picture";
    return info;
  }
  PngRead r;
  r.bytes = &bytes;
  info.ok = DecodePng(r, rows, scaleFor);
  if (r.png) png_destroy_read_struct(&r.png, r.info ? &r.info : nullptr, nullptr);
  if (r.interlaced) {
    DecodeGeneral(bytes, rows, info, scaleFor, IMG_LoadPNG_RW);
  } else if (!info.ok && info.error.empty()) {
    info.error = r.error.empty() ? "damaged" : r.error;
  }
  return info;
}

DecodedPicture DecodePicture(const Files::Bytes& bytes, const PictureScale& scaleFor) {
  SDL_Surface* surface = nullptr;
  PictureSink sink;
  sink.begin = [&](int w, int h) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    return surface != nullptr;
  };
  sink.row = [&](int y, const uint32_t* row) {
    std::memcpy(static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch, row,
                static_cast<size_t>(surface->w) * 4);
  };
  DecodedPicture out;
  static_cast<PictureInfo&>(out) = DecodePictureRows(bytes, scaleFor, sink);
  if (out.ok) {
    out.surface = surface;
  } else if (surface) {
    SDL_FreeSurface(surface);
  }
  return out;
}

}  // namespace kudak
