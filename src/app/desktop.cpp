#include "app/desktop.h"

#include <iostream>

#include "app/app.h"
#include "app/scenario_runner.h"
#include "platform/core/application.h"
#include "platform/io/files.h"
#include "platform/scene/scene_manager.h"
#include "platform/core/log.h"
#include "platform/sdl/desktop_front_end.h"
#include "platform/sdl/frame_loop.h"

namespace kudak {
namespace {
// Vsync paces a real display; a virtual one does not, so frames are also
// capped to keep an idle game from spinning a core.
constexpr int kMaxFps = 120;
}  // namespace

int RunDesktop(App& app) {
  const AppOptions& o = app.options();
  DesktopFrontEnd::Options fo;
  fo.width = o.width;
  fo.height = o.height;
  fo.fontDirs = {Files::Join(o.assetRoot, "fonts"), "/usr/share/fonts/truetype/noto"};
  fo.picturesAhead = app.FirstScenePictures();
  std::string error;
  auto fe = DesktopFrontEnd::Open(fo, error);
  if (!fe) {
    std::cerr << "kudak: " << error << ".\nkudak: run with --headless to play without a window.\n";
    return 1;
  }
  auto previousHook = app.onWorldCreated;
  const bool scripted = !o.script.empty();
  app.onWorldCreated = [&fe, previousHook, scripted](World& w) {
    if (previousHook) previousHook(w);
    fe->Attach(w, scripted);
  };
  if (!app.Boot()) return 1;

  int rc = 0;
  if (!o.script.empty()) {
    ScenarioRunner runner(app, std::cout);
    // The script decides everything the game sees: window events are
    // drained but not passed on, and time is the fixed step.
    runner.step = [&] {
      fe->PollEvents(app.world(), false);
      app.world().Step(FrameClock::kDefaultStep);
      if (app.running()) fe->Present(app.world());
    };
    runner.screenshot = [&](const std::string& path) { return app.running() && fe->SaveScreenshot(app.world(), path); };
    fe->Present(app.world());
    rc = o.script == "-" ? runner.RunStream(std::cin, true) : runner.RunFile(o.script);
  } else {
    fe->Present(app.world());
    std::string complete;  // the scene last shown whole
    RunFrames([&] {
      if (!app.running()) return false;
      fe->PollEvents(app.world());
      app.world().Step(fe->FrameTime());
      if (app.world().System<Application>().quitRequested()) return false;
      fe->Present(app.world());
      const std::string& scene = app.world().System<SceneManager>().activeSceneName();
      if (scene != complete && !scene.empty() && fe->shownWhole()) {
        complete = scene;
        SceneFrameComplete(scene);
      }
      fe->Pace(kMaxFps);
      return true;
    });
  }
  if (!o.screenshot.empty() && app.running() && !fe->SaveScreenshot(app.world(), o.screenshot)) {
    std::cerr << "kudak: could not save the screenshot " << o.screenshot << "\n";
    if (rc == 0) rc = 1;
  }
  app.Shutdown();  // the world's devices go before the window
  app.onWorldCreated = previousHook;
  return rc;
}

}  // namespace kudak
