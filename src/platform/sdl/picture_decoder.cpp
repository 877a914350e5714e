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

// Everything the PNG reader touches after setjmp lives here, made before
// it, so a longjmp out of libpng leaves nothing half-built on the stack.
struct PngRead {
  const Files::Bytes* bytes = nullptr;
  size_t at = 0;
  png_structp png = nullptr;
  png_infop info = nullptr;
  SDL_Surface* surface = nullptr;
  std::vector<uint32_t> row;
  std::optional<detail::RowShrinker> shrinker;
  std::string error;
  int width = 0, height = 0;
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

// Returns false when the file must go the general way (interlaced).
bool DecodePng(PngRead& r, const std::function<double(int, int)>& scaleFor) {
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, OnError, OnWarning);
  if (!r.png) {
    r.error = "out of memory";
    return true;
  }
  r.info = png_create_info_struct(r.png);
  if (!r.info) {
    r.error = "out of memory";
    return true;
  }
  if (setjmp(png_jmpbuf(r.png))) {
    if (r.surface) SDL_FreeSurface(r.surface);
    r.surface = nullptr;
    return true;
  }
  png_set_read_fn(r.png, &r, ReadBytes);
  png_set_user_limits(r.png, 16384, 16384);
  png_read_info(r.png, r.info);
  png_uint_32 w = 0, h = 0;
  int depth = 0, colour = 0, interlace = 0;
  png_get_IHDR(r.png, r.info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
  r.width = static_cast<int>(w);
  r.height = static_cast<int>(h);
  if (interlace != PNG_INTERLACE_NONE) return false;
  // Any PNG becomes 8-bit B, G, R, A bytes: one ARGB8888 pixel each.
  png_set_expand(r.png);
  png_set_strip_16(r.png);
  png_set_gray_to_rgb(r.png);
  png_set_bgr(r.png);
  png_set_filler(r.png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(r.png, r.info);
  auto [nw, nh] = Scaled(r.width, r.height, scaleFor(r.width, r.height));
  r.surface = SDL_CreateRGBSurfaceWithFormat(0, nw, nh, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!r.surface) {
    r.error = SDL_GetError();
    return true;
  }
  auto* pixels = static_cast<uint32_t*>(r.surface->pixels);
  const int pitch = r.surface->pitch / 4;
  if (nw != r.width || nh != r.height) {
    r.row.resize(static_cast<size_t>(r.width));
    r.shrinker.emplace(r.width, r.height, nw, nh, pixels, pitch);
    for (int y = 0; y < r.height; ++y) {
      png_read_row(r.png, reinterpret_cast<png_bytep>(r.row.data()), nullptr);
      r.shrinker->AddRow(r.row.data());
    }
  } else {
    for (int y = 0; y < r.height; ++y)
      png_read_row(r.png, reinterpret_cast<png_bytep>(pixels + static_cast<size_t>(y) * pitch), nullptr);
  }
  png_read_end(r.png, nullptr);  // a file cut short after its pixels is damaged too
  return true;
}

// A JPEG, or an interlaced PNG, through SDL_image: converted whole, then
// shrunk. Other formats are refused: pictures come in packs from the
// network, and each decoder is more to trust.
DecodedPicture DecodeGeneral(const Files::Bytes& bytes, const std::function<double(int, int)>& scaleFor,
                             SDL_Surface* (*load)(SDL_RWops*)) {
  DecodedPicture out;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* decoded = rw ? load(rw) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!decoded) {
    out.error = IMG_GetError();
    return out;
  }
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(decoded);
  if (!argb) {
    out.error = SDL_GetError();
    return out;
  }
  out.width = argb->w;
  out.height = argb->h;
  auto [nw, nh] = Scaled(argb->w, argb->h, scaleFor(argb->w, argb->h));
  if (nw == argb->w && nh == argb->h) {
    out.surface = argb;
    return out;
  }
  SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, nw, nh, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!small) {  // full size, then
    out.surface = argb;
    return out;
  }
  SDL_LockSurface(argb);
  detail::RowShrinker shrink(argb->w, argb->h, nw, nh, static_cast<uint32_t*>(small->pixels), small->pitch / 4);
  for (int y = 0; y < argb->h; ++y)
    shrink.AddRow(reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                    static_cast<size_t>(y) * argb->pitch));
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  out.surface = small;
  out.shrunk = true;
  return out;
}

bool Opaque(SDL_Surface* s) {
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                        static_cast<size_t>(y) * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if ((row[x] >> 24) != 0xFF) return false;
  }
  return true;
}

DecodedPicture Finish(DecodedPicture out) {
  if (out.surface) out.opaque = Opaque(out.surface);
  return out;
}

}  // namespace

DecodedPicture DecodePicture(const Files::Bytes& bytes, const std::function<double(int, int)>& scaleFor) {
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, kJpeg[3] = {0xFF, 0xD8, 0xFF};
  if (bytes.size() >= 3 && std::memcmp(bytes.data(), kJpeg, 3) == 0) return Finish(DecodeGeneral(bytes, scaleFor, IMG_LoadJPG_RW));
  if (bytes.size() < 8 || std::memcmp(bytes.data(), kPng, 8) != 0) {
    DecodedPicture out;
    out.error = "not a PNG or JPEG picture";
    return out;
  }
  PngRead r;
  r.bytes = &bytes;
  const bool done = DecodePng(r, scaleFor);
  if (r.png) png_destroy_read_struct(&r.png, r.info ? &r.info : nullptr, nullptr);
  if (!done) return Finish(DecodeGeneral(bytes, scaleFor, IMG_LoadPNG_RW));
  DecodedPicture out;
  out.width = r.width;
  out.height = r.height;
  out.surface = r.surface;
  out.shrunk = r.surface && (r.surface->w != r.width || r.surface->h != r.height);
  if (!r.surface) out.error = r.error.empty() ? "damaged" : r.error;
  return Finish(std::move(out));
}

}  // namespace kudak
