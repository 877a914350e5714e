// The scenario runner: plays a text scenario against the running app, one
// command a line (see the README's "Scenarios"), and stops at the first
// failed expectation with its line number and what it found instead. In
// interactive mode (--script -) it answers every line as it runs it, so
// another program can drive a game step by step.
#pragma once

#include <coroutine>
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

  // Paced from outside (the browser page's frame callback, which must
  // return to the browser between frames): Start plays a file up to its
  // first frame, each Resume runs that frame and on to the next, until it
  // answers false; then status() is what RunFile would have returned.
  void Start(const std::string& path);
  bool Resume();
  int status() const { return status_; }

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
  // How a press, move or release of a finger (0 the first) at a screen
  // point reaches the game; empty puts it straight into Input (the finger
  // is the pointer). The driven browser page has the browser dispatch it
  // as a real touch, which the next step reads.
  enum class TouchPhase { Down, Move, Up };
  std::function<void(TouchPhase, Vec2, int finger)> touch;

 private:
  // A command as a coroutine, started when awaited: it suspends at each
  // frame when the runner is paced and runs straight through otherwise.
  class Task;
  // The next frame: at once, or when Resume comes (paced).
  struct Frame {
    ScenarioRunner& runner;
    bool await_ready() const noexcept { return !runner.paced_; }
    void await_suspend(std::coroutine_handle<> h) noexcept { runner.parked_ = h; }
    void await_resume() { runner.Step(); }
  };
  Frame NextFrame() { return Frame{*this}; }
  // Paced, Resume comes back here without a frame: what the outside was
  // asked for (a screenshot) is done by then.
  struct Hold {
    ScenarioRunner& runner;
    bool await_ready() const noexcept { return !runner.paced_; }
    void await_suspend(std::coroutine_handle<> h) noexcept { runner.parked_ = h; }
    void await_resume() const noexcept {}
  };
  void Step();
  void Finger(TouchPhase phase, Vec2 screen, int finger = 0);
  Task Play(const Script& script);
  Task RunCommand(std::string_view line);
  // Each command's handler gets its own name and the rest of its line.
  struct Command {
    std::string_view name;
    Task (ScenarioRunner::*run)(std::string_view cmd, std::string_view args);
  };
  static const std::vector<Command>& Commands();
  Task Wait(std::string_view cmd, std::string_view args);
  Task Until(std::string_view cmd, std::string_view args);
  Task Tap(std::string_view cmd, std::string_view args);
  Task Drag(std::string_view cmd, std::string_view args);
  Task Touch(std::string_view phase, std::string_view args);
  Task KeyPress(std::string_view cmd, std::string_view args);
  Task TypeText(std::string_view cmd, std::string_view args);
  Task Focus(std::string_view cmd, std::string_view args);
  Task Expect(std::string_view cmd, std::string_view args);
  Task Print(std::string_view cmd, std::string_view args);
  Task Hash(std::string_view cmd, std::string_view args);
  Task Restart(std::string_view cmd, std::string_view args);
  Task Load(std::string_view cmd, std::string_view args);
  Task Screenshot(std::string_view cmd, std::string_view args);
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
  bool paced_ = false;
  std::coroutine_handle<> parked_;
  std::unique_ptr<Script> script_;  // what Start plays
  std::unique_ptr<Task> playing_;
  int status_ = 0;
};

}  // namespace kudak
