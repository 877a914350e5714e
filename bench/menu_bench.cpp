// The game's main menu in a 1280 x 720 window: the intro until the play
// button is up, a tap on it, the menu's first second (its pictures made,
// its music started, its buttons brought in, its large pictures arrived),
// then its steady frames.
// Prints the heap allocations per steady frame (alloc_count.h), beside the
// busy scene's of desktop_bench.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include <unistd.h>

#include "app/app.h"
#include "app/scenario_runner.h"
#include "platform/core/frame_clock.h"
#include "platform/core/log.h"
#include "platform/io/files.h"
#include "platform/sdl/desktop_front_end.h"
#include "platform/sdl/painter.h"
#include "alloc_count.h"
#include "bench_window.h"

using namespace kudak;

int main(int argc, char** argv) {
  std::string assets;
  for (int i = 1; i + 1 < argc; ++i)
    if (!std::strcmp(argv[i], "--assets")) assets = argv[++i];
  Log::SetConsoleLevel(LogLevel::Error);
  AppOptions o = bench::GameOptions("menu-bench", argv[0], assets);
  const std::string dataDir = o.dataDir;
  App app(o);

  auto fe = bench::OpenWindow("menu_bench", {}, o.assetRoot);
  if (!fe) return 1;
  app.onWorldCreated = [&fe](World& w) { fe->Attach(w, true); };
  if (!app.Boot()) return 1;
  fe->Present(app.world());

  bool counting = false;
  uint64_t allocations = 0, frames = 0;
  ScenarioRunner runner(app, std::cout);
  runner.step = [&] {
    const uint64_t before = bench::Allocations();
    fe->PollEvents(app.world(), false);
    app.world().Step(FrameClock::kDefaultStep);
    if (!app.running()) return;
    fe->Present(app.world());
    if (counting) {
      allocations += bench::Allocations() - before;
      ++frames;
    }
  };
  for (const char* line : {"until shown @/Canvas/PlayButton 6", "tap @/Canvas/PlayButton", "until scene Main_Menu 4",
                           "wait 1", "count", "wait 4"}) {
    if (!std::strcmp(line, "count")) {
      // Large pictures are decoded on a worker: on a busy machine the last
      // may come after the first second, and their making is not a steady frame's.
      for (int i = 0; i < 10 * 60 && fe->painter().preparing(); ++i) runner.RunLine("wait 0.016");
      counting = true;
      continue;
    }
    if (!runner.RunLine(line).ok) {
      std::fprintf(stderr, "menu_bench: '%s' failed\n", line);
      return 1;
    }
  }
  app.Shutdown();
  fe.reset();
  std::filesystem::remove_all(dataDir);
  std::printf("%-44s %11.1f    %10s\n", "menu heap allocations, steady frame",
              frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0, "0");
  return 0;
}
