// The yardstick for desktop_bench: a plain SDL2 program, as a careful SDL2
// game is written, drawing what desktop_bench draws into a 1280 x 720
// window on the same renderer, without vsync. Its pictures lie on one
// sheet (source rectangles of one texture), so it never changes texture:
//   --scene busy   the busy scene's sprites: four 128 x 128 discs, in the
//                  busy scene's sizes, places, turns and order;
//   --scene peers  the scene every engine is weighed on: one 128 x 128
//                  disc, N sprites turning, scaled 0.3 to 1.0 (peer_scene.h).
// Drawn either way SDL offers (--way): `copy`, SDL_RenderCopyExF per
// sprite, which SDL's batching joins into few draws; `geometry`, every
// sprite's quad worked out here and sent in one SDL_RenderGeometry call.
// Prints the median frame time after a warm-up, as
// "raw SDL2 frame, median  X ms", and the main thread's processor time per
// frame, as "raw SDL2 main thread, per frame  X ms": on a shared machine the
// frame time is mostly the others' load, this mostly the program's own
// work (the software GL fills its pixels on threads of its own). Owes
// nothing to the engine.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "peer_scene.h"

namespace {

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

constexpr int kSide = 128, kCell = kSide + 2;  // each picture with a one-pixel border on the sheet

// desktop_bench's pictures side by side: a 128 x 128 disc with a white
// stripe in each of `variants` colours, each with a border of its edge
// pixels so that filtering never reaches a neighbour.
SDL_Texture* Sheet(SDL_Renderer* r, int variants) {
  static const uint8_t kColours[4][3] = {{250, 180, 40}, {90, 200, 90}, {80, 150, 240}, {235, 90, 120}};
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kCell * variants, kCell, 32, SDL_PIXELFORMAT_ABGR8888);
  for (int v = 0; v < variants; ++v)
    for (int y = -1; y <= kSide; ++y)
      for (int x = -1; x <= kSide; ++x) {
        const int px = std::clamp(x, 0, kSide - 1), py = std::clamp(y, 0, kSide - 1);
        float dx = (px - 63.5f) / 63.5f, dy = (py - 63.5f) / 63.5f, rr = std::sqrt(dx * dx + dy * dy);
        auto* p = static_cast<uint8_t*>(s->pixels) + (y + 1) * s->pitch + (v * kCell + x + 1) * 4;
        const bool stripe = std::fabs(dy) < 0.12f;
        p[0] = stripe ? 255 : kColours[v][0];
        p[1] = stripe ? 255 : kColours[v][1];
        p[2] = stripe ? 255 : kColours[v][2];
        p[3] = rr < 1 ? 255 : 0;
      }
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  SDL_FreeSurface(s);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}

// One sprite of a frame: its picture on the sheet, its box in pixels
// (Y down) and its turn in degrees, counter-clockwise on the screen.
struct Placed {
  int picture;
  SDL_FRect box;
  float degrees;
};

}  // namespace

int main(int argc, char** argv) {
  int frames = 600, sprites = 300;
  bool peers = false, geometry = false;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--frames")) frames = std::max(10, std::atoi(argv[i + 1]));
    if (!std::strcmp(argv[i], "--sprites")) sprites = std::max(1, std::atoi(argv[i + 1]));
    if (!std::strcmp(argv[i], "--scene")) peers = !std::strcmp(argv[i + 1], "peers");
    if (!std::strcmp(argv[i], "--way")) geometry = !std::strcmp(argv[i + 1], "geometry");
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
  const int variants = peers ? 1 : 4;
  SDL_Texture* sheet = Sheet(r, variants);
  // The busy scene's layout, in its camera's 66.7 pixels per unit, drawn
  // in its order (sorting order, then creation).
  const float ppu = h / 10.8f;
  std::vector<int> order(static_cast<size_t>(sprites));
  for (int i = 0; i < sprites; ++i) order[static_cast<size_t>(i)] = i;
  if (!peers) std::stable_sort(order.begin(), order.end(), [](int a, int b) { return a % 7 < b % 7; });
  std::vector<Placed> placed(static_cast<size_t>(sprites));
  std::vector<SDL_Vertex> vertices(static_cast<size_t>(sprites) * 4);
  std::vector<int> indices;
  for (int i = 0; i < sprites; ++i)
    for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(i * 4 + k);
  const int warmUp = 60;
  std::vector<double> ms;
  double cpuStart = 0;
  auto last = std::chrono::steady_clock::now();
  for (int f = -warmUp; f < frames; ++f) {
    if (f == 0) cpuStart = ThreadCpuMs();
    for (size_t k = 0; k < order.size(); ++k) {
      const int i = order[k];
      if (peers) {
        const kudak::bench::PeerSprite p = kudak::bench::PeerSpriteAt(i, f);
        const float side = kSide * p.scale;
        placed[k] = {0, {p.x - side / 2, p.y - side / 2, side, side}, p.degrees};
      } else {
        const float x = -8.8f + (i % 20) * 0.93f, y = -4.8f + ((i / 20) % 15) * 0.68f, side = 0.9f * ppu;
        placed[k] = {i % 4, {w / 2.0f + x * ppu - side / 2, h / 2.0f - y * ppu - side / 2, side, side},
                     static_cast<float>((f * 3 + i * 7) % 360)};
      }
    }
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    if (!geometry) {
      for (const Placed& p : placed) {
        const SDL_Rect src{p.picture * kCell + 1, 1, kSide, kSide};
        SDL_RenderCopyExF(r, sheet, &src, &p.box, -p.degrees, nullptr, SDL_FLIP_NONE);
      }
    } else {
      const float sheetW = static_cast<float>(kCell * variants), sheetH = kCell;
      for (size_t k = 0; k < placed.size(); ++k) {
        const Placed& p = placed[k];
        const float rad = p.degrees * 3.14159265f / 180.0f, c = std::cos(rad), s = std::sin(rad);
        const float cx = p.box.x + p.box.w / 2, cy = p.box.y + p.box.h / 2, hw = p.box.w / 2, hh = p.box.h / 2;
        const float u0 = (p.picture * kCell + 1) / sheetW, u1 = (p.picture * kCell + 1 + kSide) / sheetW;
        const float v0 = 1 / sheetH, v1 = (1 + kSide) / sheetH;
        // Counter-clockwise on a Y-down screen: (x, y) -> (x c + y s, -x s + y c).
        const float corners[4][4] = {{-hw, -hh, u0, v0}, {hw, -hh, u1, v0}, {hw, hh, u1, v1}, {-hw, hh, u0, v1}};
        for (int q = 0; q < 4; ++q) {
          const float x = corners[q][0], y = corners[q][1];
          vertices[k * 4 + static_cast<size_t>(q)] = {
              {cx + x * c + y * s, cy - x * s + y * c}, {255, 255, 255, 255}, {corners[q][2], corners[q][3]}};
        }
      }
      SDL_RenderGeometry(r, sheet, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                         static_cast<int>(indices.size()));
    }
    SDL_RenderPresent(r);
    auto now = std::chrono::steady_clock::now();
    if (f >= 0) ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
  }
  const double cpuPerFrame = (ThreadCpuMs() - cpuStart) / frames;
  std::sort(ms.begin(), ms.end());
  std::printf("%-44s %11.2f ms %10s\n", "raw SDL2 frame, median", ms[ms.size() / 2], "");
  std::printf("%-44s %11.3f ms %10s\n", "raw SDL2 main thread, per frame", cpuPerFrame, "");
  SDL_DestroyTexture(sheet);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
