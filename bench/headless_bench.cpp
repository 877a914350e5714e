// The headless game playing one scenario at the fixed step, as
// tests/scenarios/run plays it (same seed, development keys, a fresh data
// folder), timed on the wall clock from boot to the script's end. Prints
// the simulated seconds, the wall seconds and how many times faster than
// real time the game ran:
//   headless_bench --assets DIR [--config FILE] --script FILE --name NAME
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "app/app.h"
#include "app/scenario_runner.h"
#include "platform/core/frame_clock.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/io/http.h"

using namespace kudak;

int main(int argc, char** argv) {
  std::string assets, config, script, name = "scenario";
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--assets")) assets = argv[i + 1];
    else if (!std::strcmp(argv[i], "--config")) config = argv[i + 1];
    else if (!std::strcmp(argv[i], "--script")) script = argv[i + 1];
    else if (!std::strcmp(argv[i], "--name")) name = argv[i + 1];
  }
  if (script.empty()) {
    std::fprintf(stderr, "headless_bench: --script FILE is needed\n");
    return 2;
  }
  Log::SetConsoleLevel(LogLevel::Error);
  const std::string dataDir =
      (std::filesystem::temp_directory_path() / ("kudak-headless-bench-" + std::to_string(::getpid()))).string();
  AppOptions o;
  o.headless = true;
  o.developmentKeys = true;
  o.dataDir = dataDir;
  o.assetRoot = assets.empty() ? DefaultAssetRoot(argv[0]) : assets;
  o.seed = 7;
  o.seedSet = true;
  o.script = script;
  o.configFile = config;
  App app(o);
  const auto start = std::chrono::steady_clock::now();
  if (!app.Boot()) return 1;
  int64_t frames = 0;
  std::ostringstream quiet;  // the script's own prints are not the bench's
  ScenarioRunner runner(app, quiet);
  // The runner's own step, counted: a frame waits for the network up to a
  // real frame's length while a request is out, as on a device.
  runner.step = [&] {
    if (Http* http = app.world().FindSystem<Http>(); http && http->runningCount() > 0) http->Wait(16);
    app.world().Step(FrameClock::kDefaultStep);
    ++frames;
  };
  const int result = runner.RunFile(script);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  app.Shutdown();
  std::filesystem::remove_all(dataDir);
  if (result != 0) {
    std::fprintf(stderr, "headless_bench: %s failed:\n%s", script.c_str(), quiet.str().c_str());
    return 1;
  }
  const double sim = static_cast<double>(frames) * FrameClock::kDefaultStep;
  std::printf("%-44s %11.0f x  %10s   (%.1f s in %.2f s)\n", ("headless speed, " + name).c_str(), sim / wall,
              ">= 1000x", sim, wall);
  return 0;
}
