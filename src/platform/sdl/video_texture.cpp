/*
 * Find maps a sprite to its clip's streaming texture, first freeing entries whose source has gone,
 * then uploading the frame if its serial is new. Entries hold sources weakly, and the renderer
 * must outlive them.
 */
#include "platform/sdl/video_texture.h"

#include <SDL.h>

#include <algorithm>

#include "platform/core/log.h"
#include "platform/video/video_backend.h"

namespace kudak {

VideoTextures::~VideoTextures() {
  for (Entry& e : entries_)
    if (e.texture) SDL_DestroyTexture(e.texture);
}

VideoTextures::Lookup VideoTextures::Find(const Sprite& sprite) {
  const auto* frames = dynamic_cast<const VideoFrameSource*>(sprite->source.get());
  if (!frames) return {};
  // Must precede the search, which compares addresses: a new source could sit where a freed one
  // was.
  std::erase_if(entries_, [](const Entry& e) {
    if (!e.source.expired()) return false;
    if (e.texture) SDL_DestroyTexture(e.texture);
    return true;
  });
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.frames == frames; });
  if (it == entries_.end()) {
    entries_.push_back({sprite->source, frames});
    it = entries_.end() - 1;
  }
  Entry& e = *it;
  const VideoFrame& f = frames->frame;
  // An incomplete frame keeps the last picture; 4 x 2 pixels need 32 bytes.
  if (f.width <= 0 || f.height <= 0 || f.rgba.size() < static_cast<size_t>(f.width) * f.height * 4)
    return {true, e.texture};
  // The texture test matters for a new entry, whose serial of 0 could equal the frame's.
  if (e.serial == f.serial && e.texture) return {true, e.texture};
  if (!e.texture || e.width != f.width || e.height != f.height) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    e.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, f.width, f.height);
    e.width = f.width;
    e.height = f.height;
    if (!e.texture) {
      Log::WarningOnce(std::string("cannot make a texture for video pictures: ") + SDL_GetError());
      return {true, nullptr};
    }
  }
  SDL_UpdateTexture(e.texture, nullptr, f.rgba.data(), f.width * 4);
  e.serial = f.serial;
  return {true, e.texture};
}

}  // namespace kudak
