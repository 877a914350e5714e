// The scenario runner: plays a text scenario against the running app, one
// command a line (see the README's "Scenarios"), and stops at the first
// failed expectation with its line number and what it found instead. In
// interactive mode (--script -) it answers every line as it runs it, so
// another program can drive a game step by step.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace kudak {

class App;
class LogCapture;
struct Script;
class Object;

class ScenarioRunner {
 public:
  ScenarioRunner(App& app, std::ostream& out);
  ~ScenarioRunner();

  // Runs a whole file, its loops and includes unrolled first (see
  // scenario_script.h): 0 when every line passed, 1 at the first failure,
  // 2 when the script itself is wrong.
  int RunFile(const std::string& path);
  // Interactive: one command a line, each answered; else a whole script.
  int RunStream(std::istream& in, bool interactive);
  int RunScript(const Script& script);

  struct Result {
    bool ok = true;
    std::string output;  // what `print` and `until` print, or the failure
  };
  Result RunLine(std::string_view line);
  // One of the commands RunLine knows (wait, tap, expect...).
  static bool IsCommand(std::string_view name);

  // How one frame is advanced (the desktop front end also draws it).
  std::function<void()> step;
  // Saves what the window shows; empty when there is no window.
  std::function<bool(const std::string&)> screenshot;

 private:
  void Step();
  void Advance(double seconds);
  // Each command's handler gets its own name and the rest of its line.
  struct Command {
    std::string_view name;
    Result (ScenarioRunner::*run)(std::string_view cmd, std::string_view args);
  };
  static const std::vector<Command>& Commands();
  Result Wait(std::string_view cmd, std::string_view args);
  Result Until(std::string_view cmd, std::string_view args);
  Result Tap(std::string_view cmd, std::string_view args);
  Result Drag(std::string_view cmd, std::string_view args);
  Result Touch(std::string_view phase, std::string_view args);
  Result KeyPress(std::string_view cmd, std::string_view args);
  Result TypeText(std::string_view cmd, std::string_view args);
  Result Focus(std::string_view cmd, std::string_view args);
  Result Expect(std::string_view cmd, std::string_view args);
  Result Print(std::string_view cmd, std::string_view args);
  Result Hash(std::string_view cmd, std::string_view args);
  Result Restart(std::string_view cmd, std::string_view args);
  Result Load(std::string_view cmd, std::string_view args);
  Result Screenshot(std::string_view cmd, std::string_view args);
  bool Condition(std::string_view cond, std::string& found);
  // The screen point of an address or of "X Y" canvas coordinates. A press
  // (`pressed`) on an object that is off the screen fails: a child cannot
  // put a finger there; a finger already down may move off the screen.
  bool PointOf(std::string_view args, Vec2& screen, std::string& error, std::string_view* rest = nullptr,
               bool pressed = false);
  Object* Resolve(std::string_view address, std::string& error);

  App& app_;
  std::ostream& out_;
  std::unique_ptr<LogCapture> log_;
};

}  // namespace kudak
