// The application's device services: quitting, the app's version, the
// device clock, network reachability, the system language, and handing a
// web address to the desktop. Game code reaches the operating system only
// through here; tests replace the clock and the address opener.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/world.h"

namespace kudak {

struct DeviceTime {
  int year, month, day, hour, minute, second;
};

class Application : public WorldSystem {
 public:
  explicit Application(World& world) : WorldSystem(world) {}
  ~Application() override;

  void BeginFrame() override;

  // Asks the front end to end the run after this frame.
  void Quit();
  bool quitRequested() const { return quitRequested_; }
  void ClearQuit() { quitRequested_ = false; }

  std::string version = "3.8";  // the app's version name, a plain decimal
  bool internetReachable = true;
  std::string systemLanguage = "Persian";
  // The operating-system description. Both front ends play videos
  // (video_player.h): the desktop decodes them, headless runs keep their timing.
  std::string operatingSystem = "Linux";

  // Opens an http or https address in the desktop's browser: the address is
  // handed to the opener as one argument, never through a shell. Anything
  // else is refused with a log line. Headless, the address is only logged.
  // The opener may run a browser in the foreground, so the game never waits
  // for it: it is started and reaped at a later frame once it has ended.
  bool OpenUrl(std::string_view url);
  // Replaces how addresses are opened (tests, headless runs).
  std::function<void(const std::string&)> urlOpener;
  // The desktop's opener program, found on PATH; run as `desktopOpener URL`.
  std::string desktopOpener = "xdg-open";
  const std::string& lastOpenedUrl() const { return lastOpened_; }
  size_t openersRunning() const { return openers_.size(); }

  // The device clock, local time. Tests set `clock` to a fixed time.
  DeviceTime Now() const;
  std::function<DeviceTime()> clock;

 private:
  void ReapOpeners();

  bool quitRequested_ = false;
  std::string lastOpened_;
  std::vector<pid_t> openers_;  // started and not yet reaped
};

bool IsWebAddress(std::string_view url);

// The device clock read directly, local time, for code that runs without a
// world (or before its Application exists).
DeviceTime LocalTimeNow();

}  // namespace kudak
