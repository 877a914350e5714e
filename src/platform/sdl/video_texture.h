// The painter's hook for video pictures: a sprite whose source is a video
// player's VideoFrameSource (video_backend.h) is drawn from a streaming
// texture updated when the player has a new picture, not from the picture
// cache. One texture per playing clip; textures of players that went are
// freed at the next lookup.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/scene/asset.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace kudak {

class VideoFrameSource;

class VideoTextures {
 public:
  explicit VideoTextures(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~VideoTextures();
  VideoTextures(const VideoTextures&) = delete;
  VideoTextures& operator=(const VideoTextures&) = delete;

  struct Lookup {
    bool isVideo = false;           // the sprite shows a video's pictures
    SDL_Texture* texture = nullptr;  // nullptr before the first picture
  };
  Lookup Find(const Sprite& sprite);

 private:
  struct Entry {
    std::weak_ptr<const AssetSource> source;
    const VideoFrameSource* frames = nullptr;
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    uint64_t serial = 0;
  };
  SDL_Renderer* renderer_;
  std::vector<Entry> entries_;
};

}  // namespace kudak
