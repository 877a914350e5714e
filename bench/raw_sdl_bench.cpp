// The yardstick for desktop_bench: a plain SDL2 program drawing the busy
// scene's sprites (the same four pictures, sizes, places, turns and order)
// with SDL_RenderCopyEx into a 1280 x 720 window on the same renderer,
// without vsync. Prints the median frame time after a warm-up, as
// "raw SDL2 frame, median  X ms". Owes nothing to the engine.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// desktop_bench's pictures: a 128 x 128 disc with a white stripe.
SDL_Texture* Picture(SDL_Renderer* r, int variant) {
  static const uint8_t kColours[4][3] = {{250, 180, 40}, {90, 200, 90}, {80, 150, 240}, {235, 90, 120}};
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 128, 128, 32, SDL_PIXELFORMAT_ABGR8888);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      float dx = (x - 63.5f) / 63.5f, dy = (y - 63.5f) / 63.5f, rr = std::sqrt(dx * dx + dy * dy);
      auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
      const bool stripe = std::fabs(dy) < 0.12f;
      p[0] = stripe ? 255 : kColours[variant][0];
      p[1] = stripe ? 255 : kColours[variant][1];
      p[2] = stripe ? 255 : kColours[variant][2];
      p[3] = rr < 1 ? 255 : 0;
    }
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  SDL_FreeSurface(s);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 600, sprites = 300;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--frames")) frames = std::max(10, std::atoi(argv[i + 1]));
    if (!std::strcmp(argv[i], "--sprites")) sprites = std::max(1, std::atoi(argv[i + 1]));
  }
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "raw_sdl_bench: %s\n", SDL_GetError());
    return 1;
  }
  const int w = 1280, h = 720;
  SDL_Window* window = SDL_CreateWindow("raw", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_OPENGL);
  SDL_Renderer* r = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!r) {
    std::fprintf(stderr, "raw_sdl_bench: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Texture* pictures[4];
  for (int v = 0; v < 4; ++v) pictures[v] = Picture(r, v);
  // desktop_bench's layout, in its camera's 66.7 pixels per unit, drawn in
  // its order (sorting order, then creation).
  const float ppu = h / 10.8f, side = 0.9f * ppu;
  std::vector<int> order(static_cast<size_t>(sprites));
  for (int i = 0; i < sprites; ++i) order[static_cast<size_t>(i)] = i;
  std::stable_sort(order.begin(), order.end(), [](int a, int b) { return a % 7 < b % 7; });
  const int warmUp = 60;
  std::vector<double> ms;
  auto last = std::chrono::steady_clock::now();
  for (int f = -warmUp; f < frames; ++f) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (int i : order) {
      const float x = -8.8f + (i % 20) * 0.93f, y = -4.8f + ((i / 20) % 15) * 0.68f;
      const SDL_FRect dst{w / 2.0f + x * ppu - side / 2, h / 2.0f - y * ppu - side / 2, side, side};
      const double degrees = (f * 3 + i * 7) % 360;
      SDL_RenderCopyExF(r, pictures[i % 4], nullptr, &dst, -degrees, nullptr, SDL_FLIP_NONE);
    }
    SDL_RenderPresent(r);
    auto now = std::chrono::steady_clock::now();
    if (f >= 0) ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
  }
  std::sort(ms.begin(), ms.end());
  std::printf("%-44s %11.2f ms %10s\n", "raw SDL2 frame, median", ms[ms.size() / 2], "");
  for (auto* t : pictures) SDL_DestroyTexture(t);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
