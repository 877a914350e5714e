// The application's device services: quitting, the app's version, the
// device clock, network reachability, the system language, and handing a
// web address to the desktop. Game code reaches the operating system only
// through here; tests replace the clock and the address opener.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/world.h"

namespace kudak {

struct DeviceTime {
  int year, month, day, hour, minute, second;
};

class Application : public WorldSystem {
 public:
  explicit Application(World& world) : WorldSystem(world) {}

  // Asks the front end to end the run after this frame.
  void Quit();
  bool quitRequested() const { return quitRequested_; }
  void ClearQuit() { quitRequested_ = false; }

  std::string version = "3.8";  // the app's version name, a plain decimal
  bool internetReachable = true;
  std::string systemLanguage = "Persian";
  std::string operatingSystem = "Linux";

  // Opens an http or https address in the desktop's browser: the address is
  // handed to the opener as one argument, never through a shell. Anything
  // else is refused with a log line. Headless, the address is only logged.
  bool OpenUrl(std::string_view url);
  // Replaces how addresses are opened (tests, headless runs).
  std::function<void(const std::string&)> urlOpener;
  const std::string& lastOpenedUrl() const { return lastOpened_; }

  // The device clock, local time. Tests set `clock` to a fixed time.
  DeviceTime Now() const;
  std::function<DeviceTime()> clock;

 private:
  bool quitRequested_ = false;
  std::string lastOpened_;
};

bool IsWebAddress(std::string_view url);

// The device clock read directly, local time, for code that runs without a
// world (or before its Application exists).
DeviceTime LocalTimeNow();

}  // namespace kudak
