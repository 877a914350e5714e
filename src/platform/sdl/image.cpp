/*
 * Moves pictures between files and tightly packed RGBA bytes by way of SDL surfaces. LoadPng reads
 * the whole file, decodes it, converts it to one byte order and copies the rows out. SavePng goes
 * the other way, encoding into a byte vector through GrowingWriter before the file is touched, so
 * a failed encode leaves the file at that path alone.
 */
#include "platform/sdl/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/io/files.h"
#include "platform/core/log.h"

namespace kudak {
namespace {

// An SDL stream that appends to a byte vector, so a PNG can be encoded in
// memory and then written atomically.
SDL_RWops* GrowingWriter(Files::Bytes& out) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  // Only a pointer is kept, so the vector must outlive the stream.
  rw->hidden.unknown.data1 = &out;
  rw->size = [](SDL_RWops* c) -> Sint64 { return static_cast<Sint64>(static_cast<Files::Bytes*>(c->hidden.unknown.data1)->size()); };
  // Every seek lands at the end, since writes can only append.
  rw->seek = [](SDL_RWops* c, Sint64, int) -> Sint64 {
    return static_cast<Sint64>(static_cast<Files::Bytes*>(c->hidden.unknown.data1)->size());
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* c, const void* p, size_t size, size_t n) -> size_t {
    auto* v = static_cast<Files::Bytes*>(c->hidden.unknown.data1);
    const auto* b = static_cast<const uint8_t*>(p);
    v->insert(v->end(), b, b + size * n);
    // SDL expects the number of objects written, not bytes.
    return n;
  };
  rw->close = [](SDL_RWops* c) -> int {
    SDL_FreeRW(c);
    return 0;
  };
  return rw;
}

}  // namespace

std::optional<RgbaImage> LoadPng(const std::string& path) {
  auto bytes = Files::Read(path);
  if (!bytes) {
    Log::Error("cannot read picture " + path);
    return std::nullopt;
  }
  // The stream borrows `bytes`, which therefore has to live through the decode; the final 1 makes
  // SDL_image close the stream.
  SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
  if (!loaded) {
    Log::Error("not a picture: " + path + " (" + IMG_GetError() + ")");
    return std::nullopt;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return std::nullopt;
  RgbaImage img;
  img.width = rgba->w;
  img.height = rgba->h;
  img.pixels.resize(static_cast<size_t>(img.width) * img.height * 4);
  SDL_LockSurface(rgba);
  // Row by row, because a surface's pitch may be wider than width * 4.
  for (int y = 0; y < img.height; ++y)
    SDL_memcpy(&img.pixels[static_cast<size_t>(y) * img.width * 4], static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch,
               static_cast<size_t>(img.width) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return img;
}

bool SavePng(const std::string& path, const RgbaImage& image) {
  // The surface below reads straight from the vector, so the length must match exactly: 2 x 2
  // needs 16 bytes.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) {
    Log::Error("cannot save an empty picture as " + path);
    return false;
  }
  // Borrows the caller's pixels without copying; SDL_FreeSurface leaves them alone.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()), image.width,
                                                      image.height, 32, image.width * 4, SDL_PIXELFORMAT_ABGR8888);
  if (!s) {
    Log::Error(std::string("cannot encode ") + path + ": " + SDL_GetError());
    return false;
  }
  Files::Bytes png;
  SDL_RWops* rw = GrowingWriter(png);
  int rc = rw ? IMG_SavePNG_RW(s, rw, 1) : -1;
  SDL_FreeSurface(s);
  if (rc != 0 || png.empty()) {
    Log::Error(std::string("cannot encode ") + path + ": " + IMG_GetError());
    return false;
  }
  if (!Files::WriteAtomic(path, png)) {
    Log::Error("cannot write " + path);
    return false;
  }
  return true;
}

}  // namespace kudak
