// kudak: the game. The desktop front end by default; --headless runs the
// same game with simulated time and no devices.
#include <chrono>
#include <iostream>
#include <thread>

#include "app/app.h"
#include "app/desktop.h"
#include "app/scenario_runner.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/version.h"

using namespace kudak;

namespace {
int RunHeadless(App& app) {
  if (!app.Boot()) return 1;
  if (!app.options().script.empty()) {
    ScenarioRunner runner(app, std::cout);
    if (app.options().script == "-") return runner.RunStream(std::cin, true);
    return runner.RunFile(app.options().script);
  }
  // No script: play on at real-time pace until the game quits.
  while (app.running() && !app.world().System<Application>().quitRequested()) {
    app.world().Step();
    std::this_thread::sleep_for(std::chrono::microseconds(16667));
  }
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  AppOptions options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) {
    std::cerr << "kudak: " << error << "\nkudak: --help lists the options\n";
    return 2;
  }
  if (options.help) {
    std::cout << Usage();
    return 0;
  }
  if (options.version) {
    std::cout << "kudak " << kVersion << "\n";
    return 0;
  }
  std::cerr << StartHint(options);
  if (options.assetRoot.empty()) options.assetRoot = DefaultAssetRoot(argv[0]);
  App app(options);
  return options.headless ? RunHeadless(app) : RunDesktop(app);
}
