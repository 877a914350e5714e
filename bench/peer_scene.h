// The scene the engine and its yardsticks (raw_sdl_bench, love/main.lua)
// each draw alike: N sprites of one 128 x 128 disc across a 1280 x 720
// window, scaled 0.3 to 1.0, each turning 3 degrees a frame. Integer steps
// only, so that love/main.lua's copy gives the same places.
#pragma once

namespace kudak::bench {

constexpr int kPeerWidth = 1280, kPeerHeight = 720;

struct PeerSprite {
  float x, y;     // centre, pixels from the top left (Y down)
  float scale;    // of the 128-pixel picture
  float degrees;  // counter-clockwise on the screen
};

inline PeerSprite PeerSpriteAt(int i, int frame) {
  const int turn = ((frame * 3 + i * 7) % 360 + 360) % 360;
  return {static_cast<float>(i * 7919 % kPeerWidth), static_cast<float>(i * 4513 % kPeerHeight),
          0.3f + 0.1f * static_cast<float>(i % 8), static_cast<float>(turn)};
}

}  // namespace kudak::bench
