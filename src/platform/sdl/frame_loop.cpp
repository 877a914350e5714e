#include "platform/sdl/frame_loop.h"

// The browser build has its own (platform/web/frame_loop.cpp).
#ifndef __EMSCRIPTEN__
namespace kudak {

void RunFrames(std::function<bool()> frame) {
  while (frame()) {
  }
}

void SceneFrameComplete(const std::string&) {}

}  // namespace kudak
#endif
