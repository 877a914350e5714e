/*
 * Renders draw lists into an SDL surface in memory and copies the result out as an RgbaImage. The
 * constructor builds surface, renderer and painter in that order, each needing the one before; if
 * a step fails, painter stays null and ok() reports it. PaintWorld builds a list from a world and
 * hands it to Paint.
 */
#include "platform/sdl/offscreen.h"

#include <SDL.h>

#include "platform/render/draw_list.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/sdl/painter.h"
#include "platform/core/world.h"

namespace kudak {

struct OffscreenPainter::Impl {
  int width, height;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<Painter> painter;

  // Reverse order of creation: the painter's textures belong to the renderer, which draws into the
  // surface.
  ~Impl() {
    painter.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
};

OffscreenPainter::OffscreenPainter(int width, int height, std::vector<std::string> fontDirs)
    : impl_(std::make_unique<Impl>()) {
  impl_->width = width > 0 ? width : 1;
  impl_->height = height > 0 ? height : 1;
  impl_->surface = SDL_CreateRGBSurfaceWithFormat(0, impl_->width, impl_->height, 32, SDL_PIXELFORMAT_ABGR8888);
  if (impl_->surface) impl_->renderer = SDL_CreateSoftwareRenderer(impl_->surface);
  // Catches a failed surface too, as the renderer is then never made.
  if (!impl_->renderer) {
    Log::Error(std::string("cannot paint into memory: ") + SDL_GetError());
    return;
  }
  impl_->painter = std::make_unique<Painter>(impl_->renderer, std::move(fontDirs));
}

OffscreenPainter::~OffscreenPainter() = default;

bool OffscreenPainter::ok() const { return impl_->painter != nullptr; }

// Call only when ok(); otherwise this dereferences null.
Painter& OffscreenPainter::painter() { return *impl_->painter; }

RgbaImage OffscreenPainter::Paint(const DrawList& list) {
  RgbaImage img;
  if (!ok()) return img;
  impl_->painter->Paint(list, impl_->width, impl_->height);
  // SDL may batch draw calls, so they must be carried out before the pixels are read.
  SDL_RenderFlush(impl_->renderer);
  img.width = impl_->width;
  img.height = impl_->height;
  img.pixels.resize(static_cast<size_t>(img.width) * img.height * 4);
  SDL_Surface* s = impl_->surface;
  SDL_LockSurface(s);
  for (int y = 0; y < img.height; ++y)
    SDL_memcpy(&img.pixels[static_cast<size_t>(y) * img.width * 4], static_cast<uint8_t*>(s->pixels) + y * s->pitch,
               static_cast<size_t>(img.width) * 4);
  SDL_UnlockSurface(s);
  // Alpha is forced to full, whatever blending left in the surface.
  for (size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;
  return img;
}

RgbaImage OffscreenPainter::PaintWorld(World& world) {
  // Set before the list is built, so the world and Paint use the same size.
  world.System<Screen>().SetSize(impl_->width, impl_->height);
  DrawList list;
  BuildDrawList(world, list);
  return Paint(list);
}

}  // namespace kudak
