// Any bytes given as a picture, whole or shrunk while decoded: a surface
// or an error, never a crash.
#include <SDL.h>

#include <cstdint>

#include "platform/sdl/picture_decoder.h"

// SDL keeps its error text in a buffer it makes on first use, once per
// thread: made here, it is not taken for a leak of the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SDL_SetError("ready");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kudak::Files::Bytes bytes(data, data + size);
  for (double scale : {1.0, 0.3}) {
    kudak::DecodedPicture d = kudak::DecodePicture(bytes, [&](int, int) { return scale; });
    if (d.surface) SDL_FreeSurface(d.surface);
  }
  return 0;
}
