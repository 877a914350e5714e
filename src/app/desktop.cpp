#include "app/desktop.h"

#include <chrono>
#include <iostream>

#include "app/app.h"
#include "app/scenario_runner.h"
#include "platform/core/application.h"
#include "platform/core/screen.h"
#include "platform/io/files.h"
#include "platform/scene/scene_manager.h"
#include "platform/io/http.h"
#include "platform/core/log.h"
#include "platform/sdl/desktop_front_end.h"
#include "platform/sdl/frame_loop.h"
#include "platform/sdl/page_driver.h"
#include "platform/sdl/painter.h"

namespace kudak {
namespace {
// Vsync paces a real display; a virtual one does not, so frames are also
// capped to keep an idle game from spinning a core.
constexpr int kMaxFps = 120;

// A scenario in a driven browser page, which has to give the browser its
// turn between frames: each of the page's frame callbacks runs the
// scenario's frames for a few milliseconds, one frame while a request is
// out (the headless runner waits up to a frame's length for it too), and
// none while pictures are being decoded or the driver is still carrying
// out a touch or a screenshot. A touch the driver dispatched is read by
// the next frame.
int DriveFromPage(App& app, DesktopFrontEnd& fe, ScenarioRunner& runner) {
  runner.step = [&app, &fe] {
    fe.PollEvents(app.world(), true);
    app.world().Step(FrameClock::kDefaultStep);
  };
  runner.touch = [&app](ScenarioRunner::TouchPhase phase, Vec2 p, int finger) {
    const auto& screen = app.world().System<Screen>();
    PageDriver::Touch(finger, static_cast<DriverTouchPhase>(phase), p.x / static_cast<float>(screen.width),
                      1 - p.y / static_cast<float>(screen.height));
  };
  // A screenshot is taken once the pictures being decoded are drawn; the
  // scenario holds until then.
  static std::string shot;
  runner.screenshot = [&app](const std::string& name) {
    if (!app.running()) return false;
    shot = name;
    return true;
  };
  runner.Start(app.options().script);
  RunFrames([&app, &fe, &runner] {
    if (PageDriver::Busy()) return true;
    if (!shot.empty() && app.running()) {
      fe.Present(app.world());
      if (fe.painter().preparing()) return true;
      PageDriver::Screenshot(shot.c_str());
      shot.clear();
      return true;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(8);
    do {
      // The frames run faster than real time: while pictures are being
      // decoded for a scene they wait, so the scene change waits about
      // as many frames for them as on a fast desktop, not more the
      // slower the machine.
      if (app.running() && fe.painter().preparing()) break;
      if (!runner.Resume()) {
        PageDriver::Done(runner.status());
        return false;
      }
      if (PageDriver::Busy()) return true;  // shows what it asked for
      if (!shot.empty()) break;
      const Http* http = app.running() ? app.world().FindSystem<Http>() : nullptr;
      if (http && http->runningCount() > 0) break;
    } while (std::chrono::steady_clock::now() < until);
    if (app.running()) fe.Present(app.world());
    return true;
  });
  return 0;  // the page's frames go on; Done carries the status
}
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
    if (PageDriver::Driven()) return DriveFromPage(app, *fe, runner);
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
