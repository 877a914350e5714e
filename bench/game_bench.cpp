// The game itself in a 1280 x 720 window: the intro from its first frame
// until the play button is up, a tap on it, then a few seconds of the menu,
// driven by a scenario at the fixed step with vsync off. A frame is the
// world's step plus drawing and showing it. Prints, per scene, the frame
// time (median and 95th percentile), the length of the frame that changes
// the scene, the time from process start to the
// first shown frame (--start-ns: the wall clock, in ns, when the process
// was started) and the peak resident memory.
//
// --floor prints only the peak memory of the front end showing one small
// picture: the part of the figure that is the window and the system's
// graphics stack rather than the game. --bare: of its window alone.
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/scenario_runner.h"
#include "shell/loading_screen.h"
#include "platform/scene/asset_library.h"
#include "platform/render/camera.h"
#include "platform/io/files.h"
#include "platform/core/frame_clock.h"
#include "platform/core/log.h"
#include "platform/scene/scene_manager.h"
#include "platform/sdl/desktop_front_end.h"
#include "platform/sdl/image.h"
#include "platform/sdl/painter.h"
#include "platform/render/sprite_renderer.h"
#include "bench_window.h"
#include "high_water.h"

using namespace kudak;

namespace {

int64_t WallNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// What the process holds now, of its own and mapped from files.
double ResidentMb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Where the resident memory lies, for the log: the heap in use and held
// by malloc, and the resident pages of files and anonymous mappings.
std::string MemoryParts() {
  const struct mallinfo2 mi = mallinfo2();
  double file = 0, anon = 0;
  if (FILE* f = std::fopen("/proc/self/smaps_rollup", "r")) {
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, f)) {
      if (std::sscanf(line, "Anonymous: %ld kB", &kb) == 1) anon = kb / 1024.0;
      else if (std::sscanf(line, "Rss: %ld kB", &kb) == 1) file = kb / 1024.0;
    }
    std::fclose(f);
  }
  char out[160];
  std::snprintf(out, sizeof out, "heap in use %.1f MB, held %.1f MB (mmap %.1f MB); anonymous %.1f MB, files %.1f MB",
                mi.uordblks / 1048576.0, mi.arena / 1048576.0, mi.hblkhd / 1048576.0, anon, file - anon);
  return out;
}

// The threads now running, for the log (a thread per task never joined
// would show here, and its stack and arena in the resident pages).
int Threads() {
  int n = 0;
  if (FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "Threads: %d", &n) == 1) break;
    std::fclose(f);
  }
  return n;
}

// KUDAK_BENCH_SMAPS=DIR: a copy of the process's mappings at each stop at
// the menu, DIR/smaps-<stop>, and the allocator's report of its arenas
// beside it (smaps-<stop>.malloc), to see which of them grow over the tours.
void DumpMappings(const std::string& stop) {
  const char* dir = std::getenv("KUDAK_BENCH_SMAPS");
  if (!dir || !*dir) return;
  // Read, not copied: the files of /proc give their size as zero.
  const std::string path = (std::filesystem::path(dir) / ("smaps-" + stop)).string();
  FILE* in = std::fopen("/proc/self/smaps", "r");
  FILE* out = std::fopen(path.c_str(), "w");
  char buffer[1 << 16];
  size_t n = 0;
  while (in && out && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0) std::fwrite(buffer, 1, n, out);
  if (!in || !out) std::fprintf(stderr, "game_bench: no copy of the mappings in %s\n", path.c_str());
  if (in) std::fclose(in);
  if (out) std::fclose(out);
  if (FILE* info = std::fopen((path + ".malloc").c_str(), "w")) {
    malloc_info(0, info);
    std::fclose(info);
  }
}

// The allocator's blocks mapped apart, in use. At the menu these are
// mostly the GL's: on a software GL the textures and the driver's own
// draw buffers are ordinary allocations, and how many draw buffers the
// driver keeps pooled between frames is its own choice.
double LargeBlocksMb() { return mallinfo2().hblkhd / 1048576.0; }

// The front end's window and nothing in it, beside sdl_window's plain SDL2
// window: what the engine's front end adds to the window itself.
int Bare() {
  auto fe = bench::OpenWindow("game_bench");
  if (!fe) return 1;
  World world;
  fe->Attach(world);
  world.CreateObject("Camera").AddComponent<Camera>();
  for (int i = 0; i < 30; ++i) {
    world.Step();
    fe->Present(world);
  }
  std::printf("%-44s %11.1f MB %10s\n", "bare window, our front end, peak memory", HighWaterMb(), "");
  std::fprintf(stderr, "game_bench: bare window: %s\n", MemoryParts().c_str());
  return 0;
}

// The front end showing one small picture: what the window and the
// system's graphics stack cost before the game's own pictures (on a
// software GL the first textured draw compiles a good deal of code).
int Floor() {
  auto fe = bench::OpenWindow("game_bench");
  if (!fe) return 1;
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("kudak-floor-" + std::to_string(::getpid()))).string();
  Files::MakeDirectories(dir);
  RgbaImage dot;
  dot.width = dot.height = 64;
  dot.pixels.assign(64 * 64 * 4, 200);
  SavePng(Files::Join(dir, "dot.png"), dot);
  auto source = std::make_shared<DirectorySource>(dir);
  AssetCache cache;
  World world;
  fe->Attach(world);
  world.CreateObject("Camera").AddComponent<Camera>();
  world.CreateObject("Dot").AddComponent<SpriteRenderer>().sprite = LoadAsset<SpriteAsset>(cache, source, "dot.png");
  for (int i = 0; i < 30; ++i) {
    world.Step();
    fe->Present(world);
  }
  std::filesystem::remove_all(dir);
  std::printf("%-44s %11.1f MB %10s\n", "window with one picture, peak memory", HighWaterMb(), "");
  std::printf("%-44s %11.1f MB %10s\n", "window with one picture, resident", ResidentMb(), "");
  std::fprintf(stderr, "game_bench: one picture: %s\n", MemoryParts().c_str());
  return 0;
}

void Row(const std::string& what, std::vector<double> ms) {
  if (ms.empty()) {
    std::printf("%-44s %14s %10s\n", what.c_str(), "no frames", "<= 4 ms");
    return;
  }
  std::sort(ms.begin(), ms.end());
  const double median = ms[ms.size() / 2], p95 = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
  std::printf("%-44s %11.2f ms %10s\n", (what + ", median").c_str(), median, "<= 4 ms");
  std::printf("%-44s %11.2f ms %10s\n", (what + ", 95th percentile").c_str(), p95, "<= 4 ms");
}

// Every game the menu offers, opened from its button (a missing pack is
// downloaded first) and left again under the loading overlay as a game's
// home button leaves, `tours` times. Prints
// per game the longest frame from the tap until the menu has settled again,
// the memory at the menu and the most in any game, and how far the memory
// at the menu moved between the first tour and the last: in all, in the
// allocator's blocks mapped apart (where the GL's textures and draw buffers
// lie) and elsewhere. The log gives the threads at each stop, and with
// KUDAK_BENCH_SMAPS=DIR a copy of the mappings and the allocator's report.
int Tours(App& app, ScenarioRunner& runner, double& longestFrameMs, int tours, const std::string& dataDir, Painter& painter) {
  // A runner of each tour's own: a runner keeps every log line for its
  // expectations, which would count as the game's growth.
  std::unique_ptr<ScenarioRunner> tourRunner;
  auto run = [&](const std::string& line) { return tourRunner->RunLine(line).ok; };
  auto scene = [&] { return app.world().System<SceneManager>().activeSceneName(); };
  std::map<std::string, double> longest;  // per game scene, in ms
  std::vector<std::string> order;
  auto atMenu = [&painter](const std::string& when, const std::string& stop) {
    const auto st = painter.stats();
    std::fprintf(stderr, "game_bench: %.1f MB at the menu%s; the painter holds %zu pictures, %.1f MB, %zu texts, %.1f MB; %s; %d threads\n",
                 ResidentMb(), when.c_str(), st.pictures, static_cast<double>(st.pictureBytes) / 1048576.0, st.texts,
                 static_cast<double>(st.textBytes) / 1048576.0, MemoryParts().c_str(), Threads());
    DumpMappings(stop);
  };
  const double menuMb = ResidentMb();
  atMenu("", "0");
  double gameMb = 0, afterFirst = 0, afterLast = 0, blocksFirst = 0, blocksLast = 0;
  for (int tour = 0; tour < tours; ++tour) {
    tourRunner = std::make_unique<ScenarioRunner>(app, std::cout);
    tourRunner->step = runner.step;
    for (int button = 0; button < 8; ++button) {
      // Every frame of the round trip counts, not only each command's last.
      longestFrameMs = 0;
      std::string game;
      // A pack not yet here is downloaded by the first tap and opened by it.
      run("tap @MainMenuController.button_" + std::to_string(button));
      for (int i = 0; i < 20 * 60 && scene() == "Main_Menu"; ++i) run("wait 0.016");
      game = scene();
      if (game == "Main_Menu") {
        std::fprintf(stderr, "game_bench: button %d opened nothing\n", button);
        run("wait 4");  // a failed load is followed by the menu again
        continue;
      }
      run("wait 3.5");
      gameMb = std::max(gameMb, ResidentMb());
      std::fprintf(stderr, "game_bench: %.1f MB in %s; %s\n", ResidentMb(), game.c_str(), MemoryParts().c_str());
      // Leaving as a game's home button does (not every first screen takes the back key).
      LoadingScreen::LoadSceneCovered("Main_Menu", 1);
      for (int i = 0; i < 5 * 60 && scene() != "Main_Menu"; ++i) run("wait 0.016");
      if (scene() != "Main_Menu") {
        std::fprintf(stderr, "game_bench: the back key does not leave %s\n", game.c_str());
        return 1;
      }
      run("wait 3.5");
      if (!longest.count(game)) order.push_back(game);
      longest[game] = std::max(longest[game], longestFrameMs);
    }
    if (tour == 0) {
      afterFirst = ResidentMb();
      blocksFirst = LargeBlocksMb();
    }
    afterLast = ResidentMb();
    blocksLast = LargeBlocksMb();
    atMenu(" after tour " + std::to_string(tour + 1), std::to_string(tour + 1));
  }
  app.Shutdown();
  std::filesystem::remove_all(dataDir);
  for (const auto& g : order)
    std::printf("%-44s %11.1f ms %10s\n", ("round trip longest frame, " + g).c_str(), longest[g], "<= 33 ms");
  std::printf("%-44s %11.1f MB %10s\n", "tour resident at the menu", menuMb, "");
  std::printf("%-44s %11.1f MB %10s\n", "tour resident in a game, most", gameMb, "");
  // The process's peak, switches and downloads included.
  std::printf("%-44s %11.1f MB %10s\n", "tour peak memory (VmHWM)", HighWaterMb(), "");
  std::printf("%-44s %11.1f MB %10s\n", ("tour memory growth, 1 to " + std::to_string(tours) + " tours").c_str(),
              afterLast - afterFirst, "<= 2 MB");
  // The growth split in two, to tell the GL's pooled buffers from the rest.
  std::printf("%-44s %11.1f MB %10s\n", "  of it in blocks mapped apart", blocksLast - blocksFirst, "");
  std::printf("%-44s %11.1f MB %10s\n", "  of it elsewhere", afterLast - afterFirst - (blocksLast - blocksFirst), "");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int64_t startNs = 0;
  int tours = 0;
  bool boxes = false;  // --boxes: sprites drawn as whole boxes, to weigh the outlines
  std::string assets, config;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--floor")) return Floor();
    if (!std::strcmp(argv[i], "--bare")) return Bare();
    if (!std::strcmp(argv[i], "--boxes")) boxes = true;
    if (i + 1 < argc && !std::strcmp(argv[i], "--start-ns")) startNs = std::strtoll(argv[++i], nullptr, 10);
    else if (i + 1 < argc && !std::strcmp(argv[i], "--assets")) assets = argv[++i];
    else if (i + 1 < argc && !std::strcmp(argv[i], "--config")) config = argv[++i];
    else if (i + 1 < argc && !std::strcmp(argv[i], "--tours")) tours = std::max(1, std::atoi(argv[++i]));
  }
  Log::SetConsoleLevel(LogLevel::Error);

  AppOptions o = bench::GameOptions("game-bench", argv[0], assets);
  const std::string dataDir = o.dataDir;
  o.configFile = config;
  App app(o);

  DesktopFrontEnd::Options fo;
  fo.picturesAhead = app.FirstScenePictures();
  auto fe = bench::OpenWindow("game_bench", fo, o.assetRoot);
  if (!fe) {
    return 1;
  }
  if (boxes) fe->painter().SetTightOutlines(false);
  app.onWorldCreated = [&fe](World& w) { fe->Attach(w, true); };
  if (!app.Boot()) return 1;
  fe->Present(app.world());
  const int64_t firstFrameNs = WallNs();
  // The first frame that shows every picture it names, as the front end
  // knows it (the world stands still meanwhile).
  while (!fe->shownWhole() && WallNs() - firstFrameNs < 10'000'000'000) fe->Present(app.world());
  const int64_t wholeFrameNs = fe->shownWhole() ? WallNs() : 0;

  std::map<std::string, std::vector<double>> frames;  // per scene, in ms
  double longest = 0;
  double longestFrameMs = 0;  // since the tours last reset it
  ScenarioRunner runner(app, std::cout);
  runner.step = [&] {
    const std::string scene = app.world().System<SceneManager>().activeSceneName();
    auto t0 = std::chrono::steady_clock::now();
    fe->PollEvents(app.world(), false);
    app.world().Step(FrameClock::kDefaultStep);
    if (!app.running()) return;
    fe->Present(app.world());
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    longestFrameMs = std::max(longestFrameMs, ms);
    // The frame that swaps the scenes (the menu made, its pictures decoded)
    // is neither scene's: only its length is shown.
    if (app.world().System<SceneManager>().activeSceneName() != scene) longest = std::max(longest, ms);
    else if (tours == 0) frames[scene].push_back(ms);  // the tours keep only the longest, or they would grow
  };
  auto run = [&](const std::string& line) { return runner.RunLine(line).ok; };
  for (const char* line : {"until shown @/Canvas/PlayButton 6", "tap @/Canvas/PlayButton", "until scene Main_Menu 4",
                           "wait 6"}) {
    if (!run(line)) {
      std::fprintf(stderr, "game_bench: '%s' failed\n", line);
      return 1;
    }
  }
  if (tours > 0) return Tours(app, runner, longestFrameMs, tours, dataDir, fe->painter());
  const double peak = HighWaterMb();
  app.Shutdown();
  fe.reset();
  std::filesystem::remove_all(dataDir);

  Row("game intro frame", frames["Intro"]);
  Row("game menu frame", frames["Main_Menu"]);
  std::printf("%-44s %11.1f ms %10s\n", "game frame changing the scene", longest, "");
  if (startNs > 0) {
    std::printf("%-44s %11.1f ms %10s\n", "game start to first frame", (firstFrameNs - startNs) / 1e6, "<= 300 ms");
    if (wholeFrameNs > 0)
      std::printf("%-44s %11.1f ms %10s\n", "game start to first complete frame", (wholeFrameNs - startNs) / 1e6, "");
    else
      std::printf("%-44s %14s %10s\n", "game start to first complete frame", "never", "");
  }
  std::printf("%-44s %11.1f MB %10s\n", "game peak memory (ru_maxrss)", peak, "");
  return 0;
}
