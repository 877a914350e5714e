// The yardstick for game_bench --bare: a plain SDL2 program's window on
// the same renderer (OpenGL, batching, no vsync) at 1280 x 720, cleared and
// shown 30 times, and its peak resident memory:
//   plain SDL2 bare window, peak memory   X MB
// Owes nothing to the engine.
#include <SDL.h>

#include <cstdio>

#include "high_water.h"

int main(int, char**) {
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "sdl_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "sdl_window: %s\n", SDL_GetError());
    return 1;
  }
  for (int i = 0; i < 30; ++i) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_SetRenderDrawColor(renderer, 127, 211, 247, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
  }
  std::printf("%-44s %11.1f MB\n", "plain SDL2 bare window, peak memory", HighWaterMb());
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
