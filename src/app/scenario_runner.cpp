/*
 * Plays scenario commands against a running App, each command a coroutine that sends input, lets
 * frames pass or checks the world. Play walks a loaded script and stops at the first failure;
 * RunCommand finds a line's first word in the Commands table and awaits the method listed there.
 * RunFile, RunScript and RunStream finish within one call, while Start runs a script up to its
 * first pause and the front end carries it on with Resume. The outcome is left in status_: 0 when
 * all went well, 1 for a failed command, 2 for a script that did not load. A frame may quit the
 * app and take the world away, so running() is asked again before the world is used after one.
 */
#include "app/scenario_runner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <utility>

#include "app/app.h"
#include "app/scenario_script.h"
#include "app/script_text.h"
#include "app/state_hash.h"
#include "platform/core/application.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/core/field_path.h"
#include "platform/audio/audio.h"
#include "platform/physics/hit_area.h"
#include "platform/io/http.h"
#include "platform/io/files.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/io/prefs.h"
#include "platform/scene/scene_manager.h"
#include "platform/core/screen.h"
#include "platform/anim/skeletal_animation.h"

namespace kudak {
namespace {

// A value may be quoted to keep spaces at its ends.
std::string Unquote(std::string_view s) {
  s = Trim(s);
  // The size test keeps a lone quote from counting as both the opening and the closing one.
  // Trimming happens before the quotes come off, so spaces inside them stay.
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return std::string(s.substr(1, s.size() - 2));
  return std::string(s);
}

// Accepts only text that is a number to its last character: "3" passes, "3s" fails because strtod
// stops at the s. A space at the end fails too, so callers trim first. The copy gives strtod the
// terminating zero that a view lacks.
bool ParseDouble(std::string_view s, double& out) {
  std::string t(s);
  char* end = nullptr;
  out = std::strtod(t.c_str(), &end);
  return !t.empty() && end && *end == '\0';
}

// Goes by the active state alone; an object scrolled off the screen still counts as shown.
bool Shown(const Object& o) { return o.activeInHierarchy(); }

// The centre of an object's hit area, else of its picture, in screen pixels.
Vec2 TapPointOf(Object& o) {
  if (auto* area = o.GetComponent<Collider2D>()) {
    Vec2 centre;
    if (area->WorldCentre(centre)) {
      Camera* cam = Camera::Main(o.world());
      // Only a hit area out in the world goes through the camera. An object on a canvas, or any
      // object while there is no main camera, falls through to the middle of its rectangle.
      if (cam && !CanvasOf(o)) return cam->WorldToScreenPoint(centre);
    }
  }
  Rect r = LocalRectOf(o);
  return LocalToScreen(o, {r.x + r.width / 2, r.y + r.height / 2});
}

ScenarioRunner::Result Fail(std::string what) { return {false, std::move(what)}; }

}  // namespace

class ScenarioRunner::Task {
 public:
  // A command run through starts, runs and ends inside the awaiting one's
  // co_await, which then goes on without being resumed from within it: a
  // script of thousands of commands must not stack a resumption per command
  // (as handing control back and forth at each one's end would, where the
  // compiler makes those hand-overs calls). Only a command that waits for
  // a frame (paced) resumes the one that awaits it when it ends.
  struct promise_type {
    Result result;
    std::coroutine_handle<> continuation;  // the awaiting command, if any
    // Set only when the command was still unfinished after its first run, so that its end knows
    // whether the awaiting one is really asleep. Resuming one that is still inside await_suspend
    // would run it twice.
    bool awaiterSuspended = false;
    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    // Nothing runs on creation; the body starts at Begin or at the co_await.
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct Final {
      // Stopping at the end keeps the coroutine's frame alive, so done() and the result can still
      // be read; ~Task destroys it.
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        promise_type& p = h.promise();
        if (p.continuation && p.awaiterSuspended) return p.continuation;
        // Nobody to wake: control goes back to whoever called resume.
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    Final final_suspend() noexcept { return {}; }
    void return_value(Result r) { result = std::move(r); }
    // Commands report failure through their Result; an exception that leaves one ends the program.
    void unhandled_exception() { std::terminate(); }
  };

  explicit Task(std::coroutine_handle<promise_type> h) : h_(h) {}
  // The source is left with an empty handle, so the frame is destroyed once only.
  Task(Task&& other) noexcept : h_(std::exchange(other.h_, {})) {}
  Task& operator=(Task&&) = delete;
  ~Task() {
    if (h_) h_.destroy();
  }

  bool await_ready() const noexcept { return false; }
  // Starts the awaited command on the spot. Returning false means the awaiting coroutine does not
  // sleep at all; returning true leaves it asleep until Final hands control back to it.
  bool await_suspend(std::coroutine_handle<> awaiting) {
    h_.promise().continuation = awaiting;
    h_.resume();
    if (h_.done()) return false;  // ended within: the awaiting one goes straight on
    h_.promise().awaiterSuspended = true;
    return true;
  }
  // Moves the result out, so it can be taken only once.
  Result await_resume() { return std::move(h_.promise().result); }

  // Runs it up to its first frame when paced, else to its end.
  void Begin() { h_.resume(); }
  bool done() const { return h_.done(); }
  Result TakeResult() { return std::move(h_.promise().result); }

 private:
  std::coroutine_handle<promise_type> h_;
};

ScenarioRunner::ScenarioRunner(App& app, std::ostream& out)
    : app_(app), out_(out), log_(std::make_unique<LogCapture>()) {}

// Defined here because destroying the unique_ptr to Task needs the complete type, which only this
// file has.
ScenarioRunner::~ScenarioRunner() = default;

void ScenarioRunner::Step() {
  // A front end's hook replaces the whole step, the wait for the network included, so it has to
  // step the world itself.
  if (step) {
    step();
    return;
  }
  // Simulated time runs far ahead of the network; while a request is out,
  // a frame waits for it up to a real frame's length, as on a device.
  if (Http* http = app_.world().FindSystem<Http>(); http && http->runningCount() > 0) http->Wait(16);
  app_.world().Step(FrameClock::kDefaultStep);
}

void ScenarioRunner::Finger(TouchPhase phase, Vec2 screen, int finger) {
  // With the hook set nothing reaches Input from here; the hook has to deliver the touch. In a
  // driven page it goes through the browser and comes back with the events of the next frame.
  if (touch) {
    touch(phase, screen, finger);
    return;
  }
  auto& in = app_.world().System<Input>();
  if (phase == TouchPhase::Down) in.PointerDown(finger, screen);
  else if (phase == TouchPhase::Move) in.PointerMove(finger, screen);
  else in.PointerUp(finger, screen);
}

int ScenarioRunner::RunFile(const std::string& path) {
  return RunScript(LoadScript(path, IsCommand, [](const std::string& p) { return Files::ReadText(p); }));
}

int ScenarioRunner::RunScript(const Script& script) {
  Task play = Play(script);
  // Unpaced, the whole script runs inside this call, so status_ is final when it is returned.
  play.Begin();
  return status_;
}

void ScenarioRunner::Start(const std::string& path) {
  // Has to come before Begin, which already runs the first commands.
  paced_ = true;
  // Kept in a member because Play holds a reference to the script, and the commands hold views of
  // its text, from one Resume to the next.
  script_ = std::make_unique<Script>(LoadScript(path, IsCommand, [](const std::string& p) { return Files::ReadText(p); }));
  playing_ = std::make_unique<Task>(Play(*script_));
  playing_->Begin();
}

bool ScenarioRunner::Resume() {
  if (!playing_ || playing_->done()) return false;
  // parked_ is emptied before the resume, not after: the command may park again at its next frame,
  // and clearing it then would lose that handle and stall the script.
  if (std::coroutine_handle<> h = std::exchange(parked_, {})) h.resume();
  // False also on the very call that ends the script, so the caller can read the status at once.
  return !playing_->done();
}

ScenarioRunner::Task ScenarioRunner::Play(const Script& script) {
  if (!script.error.empty()) {
    out_ << script.error << std::endl;
    status_ = 2;
    co_return {};
  }
  for (const ScriptCommand& c : script.commands) {
    // The next command starts only when this one has ended, however many frames it took.
    Result r = co_await RunCommand(c.text);
    if (!r.ok) {
      out_ << PlaceName(c.trace.front()) << ": " << c.text << "\n  failed: " << r.output << ReachedFrom(c.trace)
           << std::endl;
      status_ = 1;
      co_return {};
    }
    if (!r.output.empty()) out_ << r.output << std::endl;
  }
  status_ = 0;
  co_return {};
}

int ScenarioRunner::RunStream(std::istream& in, bool interactive) {
  if (!interactive) {
    // A whole script on a stream: its includes are relative to the
    // working directory.
    std::ostringstream text;
    text << in.rdbuf();
    const std::string whole = text.str();
    // The name "-" is answered with the text already read and every other name from disk, so
    // LoadScript can treat the stream like a file with includes.
    return RunScript(LoadScript("-", IsCommand, [&whole](const std::string& p) -> std::optional<std::string> {
      return p == "-" ? std::optional<std::string>(whole) : Files::ReadText(p);
    }));
  }
  // One command a line, each answered as it runs; loops and includes need
  // a file (RunLine says so).
  std::string line;
  // Unlike a script, a stream goes on after a failed command; the failure shows only in the exit
  // status at the end.
  bool anyFailed = false;
  while (std::getline(in, line)) {
    std::string_view t = Trim(line);
    if (t.empty() || t.front() == '#') {
      // Blank lines and comments are answered too, so that whoever types or pipes the commands
      // gets a reply to each line. endl flushes it at once.
      out_ << "ok" << std::endl;
      continue;
    }
    Result r = RunLine(t);
    out_ << (r.ok ? (r.output.empty() ? "ok" : r.output) : "fail: " + r.output) << std::endl;
    anyFailed |= !r.ok;
  }
  return anyFailed ? 1 : 0;
}

Object* ScenarioRunner::Resolve(std::string_view address, std::string& error) {
  World& w = app_.world();
  // Tested before the plain "@", which would match as well. Only the @ is cut off:
  // "@/Canvas/PlayButton" is looked up as "/Canvas/PlayButton". Any other address is a field path,
  // and its value has to be an object.
  if (address.rfind("@/", 0) == 0) {
    Object* o = w.FindPath(address.substr(1));
    if (!o) error = "no object at " + std::string(address);
    return o;
  }
  if (address.rfind("@", 0) == 0) {
    auto r = ResolveFieldPath(w, address);
    if (!r.value) {
      error = r.error;
      return nullptr;
    }
    Object* o = ObjectOfField(*r.value);
    if (!o) error = std::string(address) + " is " + FormatField(*r.value) + ", not an object";
    return o;
  }
  error = "an address starts with @";
  return nullptr;
}

// Reads one point from the front of args, either two canvas numbers or an object's address, and
// hands back what follows in rest: "100 200 1.5" and "@/Canvas/PlayButton 1.5" both leave "1.5".
// The first word decides the form: if it is a number, a second has to follow. On failure error is
// set and rest is left alone.
bool ScenarioRunner::PointOf(std::string_view args, Vec2& screen, std::string& error, std::string_view* rest,
                             bool pressed) {
  auto [first, more] = Split(args);
  double x, y;
  if (ParseDouble(first, x)) {
    auto [second, tail] = Split(more);
    if (!ParseDouble(second, y)) {
      error = "a canvas point is two numbers";
      return false;
    }
    // Canvas reference coordinates (origin bottom-left) to pixels.
    Vec2 canvas = Vec2{static_cast<float>(x), static_cast<float>(y)} - kReferenceResolution * 0.5f;
    // By now the point counts from the middle of the reference picture: half of
    // kReferenceResolution has become (0, 0).
    screen = LetterboxToScreen(app_.world().System<Screen>().size()).Apply(canvas);
    if (rest) *rest = tail;
    return true;
  }
  Object* o = Resolve(first, error);
  if (!o) return false;
  screen = TapPointOf(*o);
  // A child cannot touch what is not on the screen (a button scrolled out
  // of view): the scenario has to bring it into view first.
  const Vec2 size = app_.world().System<Screen>().size();
  // The far edges are outside: on a screen 1280 wide, x = 1279.5 passes and 1280 does not. Moves,
  // releases and the end of a drag come with pressed false and may lie off the screen.
  if (pressed && !(screen.x >= 0 && screen.x < size.x && screen.y >= 0 && screen.y < size.y)) {
    char at[64];
    std::snprintf(at, sizeof at, "(%.0f, %.0f)", static_cast<double>(screen.x), static_cast<double>(screen.y));
    error = std::string(first) + " is off the screen, at " + at + " of " + std::to_string(static_cast<int>(size.x)) +
            " x " + std::to_string(static_cast<int>(size.y)) + " pixels";
    return false;
  }
  if (rest) *rest = more;
  return true;
}

ScenarioRunner::Task ScenarioRunner::Tap(std::string_view, std::string_view args) {
  Vec2 p;
  std::string err;
  if (!PointOf(args, p, err, nullptr, true)) co_return Fail(err);
  Finger(TouchPhase::Down, p);
  // Down and up go into separate frames, so the game sees the finger held for one frame before it
  // lifts.
  co_await NextFrame();
  // The press itself may have quit the game, and then there is no Input left to take the release.
  // The tap still counts as done.
  if (!app_.running()) co_return {};
  Finger(TouchPhase::Up, p);
  co_await NextFrame();
  co_return {};
}

ScenarioRunner::Task ScenarioRunner::Touch(std::string_view phase, std::string_view args) {
  Vec2 p;
  std::string err;
  // "press2", "move2", "release2": a second finger, as "finger 1" after
  // the point says too.
  int finger = 0;
  if (phase.ends_with('2')) {
    finger = 1;
    // With the 2 gone, "press2" is compared as "press" below.
    phase.remove_suffix(1);
  }
  std::string_view rest;
  // Only a press has to land on the screen; a finger already down may move or lift outside it.
  if (!PointOf(args, p, err, &rest, phase == "press")) co_return Fail(err);
  // Another finger than the first: `finger N` after the point.
  if (auto [word, number] = Split(rest); !Trim(word).empty()) {
    double n = -1;
    // The floor test refuses a fraction such as 1.5. A number given here wins over the suffix:
    // "press2" with "finger 3" after the point uses finger 3.
    if (word != "finger" || !ParseDouble(Trim(number), n) || n < 0 || n > 9 || n != std::floor(n))
      co_return Fail("a touch's point may be followed by finger N (0 to 9), nothing else");
    finger = static_cast<int>(n);
  }
  // One phase is one command, so a pressed finger stays down through the commands that follow
  // until a release for the same finger.
  Finger(phase == "press" ? TouchPhase::Down : phase == "move" ? TouchPhase::Move : TouchPhase::Up, p, finger);
  co_await NextFrame();
  co_return {};
}

ScenarioRunner::Task ScenarioRunner::Drag(std::string_view, std::string_view args) {
  Vec2 from, to;
  std::string err;
  std::string_view rest;
  // Both points and the time are read before the finger goes down, so a mistyped drag leaves no
  // finger pressed. The points are fixed from then on: an object that moves meanwhile is not
  // followed.
  if (!PointOf(args, from, err, &rest, true)) co_return Fail(err);
  std::string_view rest2;
  if (!PointOf(rest, to, err, &rest2)) co_return Fail(err);
  double secs = 0.5;
  if (!Trim(rest2).empty() && !ParseDouble(Trim(rest2), secs)) co_return Fail("drag time is a number of seconds");
  // At least two moves, so that even a drag of no length in time passes through a point between
  // its ends.
  const int64_t frames = std::max<int64_t>(2, FrameClock::FramesFor(secs));
  Finger(TouchPhase::Down, from);
  co_await NextFrame();
  for (long long i = 1; i <= frames && app_.running(); ++i) {
    // Counting from 1 puts the last move exactly on the end: with 4 frames t is 0.25, 0.5, 0.75
    // and 1, and the release then happens where the finger already is.
    float t = static_cast<float>(i) / static_cast<float>(frames);
    Finger(TouchPhase::Move, from + (to - from) * t);
    co_await NextFrame();
  }
  if (!app_.running()) co_return {};
  Finger(TouchPhase::Up, to);
  co_await NextFrame();
  co_return {};
}

// Looks at the world once and steps no frame; Until repeats it and Expect asks once. Whether it
// holds or not, found is filled with what is there, so that a failure can quote it.
bool ScenarioRunner::Condition(std::string_view cond, std::string& found) {
  auto [kind, arg] = Split(cond);
  World& w = app_.world();
  if (kind == "scene") {
    found = "scene " + w.System<SceneManager>().activeSceneName();
    return w.System<SceneManager>().activeSceneName() == Unquote(Trim(arg));  // "leader board"
  }
  if (kind == "shown" || kind == "hidden") {
    std::string err;
    Object* o = Resolve(Trim(arg), err);
    if (!o) {
      found = err;
      return false;  // an address that does not resolve fails either way
    }
    bool shown = Shown(*o);
    found = std::string(Trim(arg)) + (shown ? " is shown" : " is hidden");
    return kind == "shown" ? shown : !shown;
  }
  if (kind == "field") {
    auto [path, value] = Split(arg);
    auto r = ResolveFieldPath(w, path);
    if (!r.value) {
      found = r.error;
      return false;
    }
    found = std::string(path) + " is " + FormatField(*r.value);
    return FieldEquals(*r.value, Unquote(value));
  }
  found = "unknown condition '" + std::string(kind) + "'";
  return false;
}

ScenarioRunner::Task ScenarioRunner::Until(std::string_view, std::string_view args) {
  // An optional trailing number is the limit in seconds.
  std::string_view cond = args;
  double max = 30;
  size_t sp = args.find_last_of(" \t");
  if (sp != std::string_view::npos) {
    double m;
    auto [kind, _] = Split(args);
    // `field` conditions end in a value that may be a number: only take the
    // limit when the condition still has its value without it.
    std::string_view head = Trim(args.substr(0, sp));
    // "shown @/A 5" takes 5 as the limit. "field @/A.n 5" would lose its value that way, so 5
    // stays the value and the limit remains 30 s. In "field @/A.n 5 10" the value 5 is still there
    // without the last word, so 10 is the limit.
    bool fieldNeedsIt = kind == "field" && Split(Split(head).second).second.empty();
    if (ParseDouble(Trim(args.substr(sp + 1)), m) && !fieldNeedsIt) {
      max = m;
      cond = head;
    }
  }
  double start = app_.world().time();
  std::string found;
  while (true) {
    // Tested before any frame passes, so a condition that already holds succeeds after 0 s, and
    // before the limit, so one that comes true on the last frame still counts.
    if (Condition(cond, found)) {
      co_return {true, "until " + std::string(cond) + ": " + FormatNumber(std::round((app_.world().time() - start) * 1000) / 1000) + " s"};
    }
    // Frame times add up with small rounding errors; the margin keeps a sum a hair under the limit
    // from costing one more frame.
    if (app_.world().time() - start >= max - 1e-9) co_return Fail("not within " + FormatNumber(max) + " s; " + found);
    co_await NextFrame();
    // The world is gone, so the condition cannot be asked again; found still tells what the last
    // look saw.
    if (!app_.running()) co_return Fail("the app quit; " + found);
  }
}

// Checks the present moment and lets no frame pass, so several expectations in a row see the same
// state. What may take time to come true belongs in Until.
ScenarioRunner::Task ScenarioRunner::Expect(std::string_view, std::string_view args) {
  auto [kind, arg] = Split(args);
  World& w = app_.world();
  std::string found;
  if (kind == "scene" || kind == "shown" || kind == "hidden" || kind == "field") {
    if (Condition(args, found)) co_return {};
    co_return Fail(found);
  }
  if (kind == "log") {
    std::string text = Unquote(arg);
    if (log_->Contains(text)) co_return {};
    co_return Fail("no log line contains '" + text + "'");
  }
  if (kind == "no") {
    // `expect no sound CLIP`: the clip has not started since the last
    // `expect sound`; the cursor stays where it is.
    auto [what, clipText] = Split(arg);
    if (what != "sound") co_return Fail("expect no sound CLIP");
    std::string clip = Unquote(clipText);
    for (auto& c : w.System<Audio>().ClipsStartedSinceCheck())
      if (Audio::ClipMatches(c, clip)) co_return Fail(c + " started since the last check");
    co_return {};
  }
  if (kind == "sound") {
    std::string clip = Unquote(arg);
    auto& audio = w.System<Audio>();
    // A match uses up the start it found, so a second check for the same clip needs a new start.
    if (audio.TakeClipStart(clip)) co_return {};
    std::string started;
    for (auto& c : audio.ClipsStartedSinceCheck()) started += (started.empty() ? "" : ", ") + c;
    co_return Fail("no start of " + clip + " since the last check; started: " + (started.empty() ? "nothing" : started));
  }
  if (kind == "pref") {
    auto [key, value] = Split(arg);
    auto& prefs = w.System<Prefs>();
    std::string k(key), want = Unquote(value), have;
    switch (prefs.TypeOf(k)) {
      case PrefType::Int: have = std::to_string(prefs.GetInt(k)); break;
      case PrefType::Float: have = FormatNumber(prefs.GetFloat(k)); break;
      case PrefType::String: have = prefs.GetString(k); break;
      case PrefType::None: have = "0"; break;  // a key never written reads 0 (or "")
    }
    if (have == want || (prefs.TypeOf(k) == PrefType::None && want.empty())) co_return {};
    double a, b;
    // Numbers that differ as text may still agree: "2.50" matches a stored 2.5, and 0.3004 matches
    // 0.3, being within 0.001.
    if (ParseDouble(have, a) && ParseDouble(want, b) && std::fabs(a - b) <= 1e-3) co_return {};
    co_return Fail("pref " + k + " is " + (have.empty() ? "\"\"" : have));
  }
  if (kind == "anim") {
    auto [address, name] = Split(arg);
    std::string err;
    Object* o = Resolve(address, err);
    if (!o) co_return Fail(err);
    auto* sk = o->GetComponent<SkeletalAnimation>();
    if (!sk) co_return Fail(std::string(address) + " has no skeletal animation");
    std::string playing = sk->CurrentAnimationName(0);
    if (playing == Unquote(name)) co_return {};
    co_return Fail(std::string(address) + " plays '" + playing + "'");
  }
  if (kind == "file") {
    // The name is taken from the data directory, not from the working directory.
    std::string p = Files::Join(w.config().dataDir, Unquote(arg));
    if (Files::Exists(p)) co_return {};
    co_return Fail("no file " + p);
  }
  co_return Fail("unknown expectation '" + std::string(kind) + "'");
}

ScenarioRunner::Task ScenarioRunner::Wait(std::string_view, std::string_view args) {
  double s;
  if (!ParseDouble(args, s) || s < 0) co_return Fail("wait needs seconds");
  // The seconds become a frame count once, at the start. If the app quits on the way the wait ends
  // early and does not fail.
  for (int64_t i = 0, frames = FrameClock::FramesFor(s); i < frames && app_.running(); ++i)
    co_await NextFrame();
  co_return {};
}

ScenarioRunner::Task ScenarioRunner::KeyPress(std::string_view, std::string_view args) {
  Key k = KeyFromName(args);
  if (k == Key::None) co_return Fail("unknown key '" + std::string(args) + "'");
  app_.world().System<Input>().KeyDown(k);
  co_await NextFrame();
  // The key may have quit the game; there is then no Input to take the release.
  if (!app_.running()) co_return {};
  app_.world().System<Input>().KeyUp(k);
  co_await NextFrame();
  co_return {};
}

ScenarioRunner::Task ScenarioRunner::TypeText(std::string_view, std::string_view args) {
  std::string text = Unquote(args);
  // Spaces alone can be typed when they are quoted, since the quotes keep them from being trimmed.
  if (text.empty()) co_return Fail("type TEXT: nothing to type");
  app_.world().System<Input>().TypeText(text);
  co_await NextFrame();
  co_return {};
}

ScenarioRunner::Task ScenarioRunner::Focus(std::string_view, std::string_view args) {
  if (args != "true" && args != "false") co_return Fail("focus true or focus false");
  app_.world().System<Input>().Focus(args == "true");
  co_await NextFrame();
  co_return {};
}

ScenarioRunner::Task ScenarioRunner::Print(std::string_view, std::string_view args) {
  if (Trim(args) == "time") {
    char buf[48];
    std::snprintf(buf, sizeof buf, "time %.3f", app_.world().time());
    co_return {true, buf};
  }
  // Takes any field, not only one that holds an object, which is why Resolve is not used.
  auto r = ResolveFieldPath(app_.world(), Trim(args));
  if (!r.value) co_return Fail(r.error);
  co_return {true, FormatField(*r.value)};
}

ScenarioRunner::Task ScenarioRunner::Hash(std::string_view, std::string_view args) {
  // Pinned by the determinism check, which compares two runs' output;
  // with a file name the state text goes there too, to see what differs.
  std::string text = StateText(app_.world());
  if (!args.empty() && !Files::WriteAtomic(Unquote(args), text)) co_return Fail("could not write " + Unquote(args));
  char buf[32];
  // Padded with zeros to 16 digits, so the line has the same length for every state.
  std::snprintf(buf, sizeof buf, "hash %016llx", static_cast<unsigned long long>(StateHash(text)));
  co_return {true, buf};
}

ScenarioRunner::Task ScenarioRunner::Restart(std::string_view, std::string_view) {
  // The same App boots again, so the options and the data directory stay, and with them whatever
  // the last world saved. The runner's reference to the App stays good; anything that pointed into
  // the old world does not.
  if (!app_.Boot()) co_return Fail("the app did not start again");
  co_return {};
}

// A scene opened directly, as a test's way in; the current scene stays
// when there is none of that name.
ScenarioRunner::Task ScenarioRunner::Load(std::string_view, std::string_view args) {
  const std::string name = Unquote(args);
  if (name.empty()) co_return Fail("load needs a scene name");
  if (!app_.world().System<SceneManager>().LoadSceneNow(name)) co_return Fail("no scene named " + name);
  // The scene is already loaded; this gives it one frame before the next command looks at it.
  co_await NextFrame();
  co_return {};
}

ScenarioRunner::Task ScenarioRunner::Screenshot(std::string_view, std::string_view args) {
  if (!screenshot) co_return Fail("screenshots need the desktop front end (run without --headless)");
  if (!screenshot(Unquote(args))) co_return Fail("could not save " + Unquote(args));
  // The hook may only have noted the name, as it does in a driven page, where the picture is taken
  // later. Holding here gives the page its turn before the next command changes what is on the
  // screen.
  co_await Hold{*this};
  co_return {};
}

const std::vector<ScenarioRunner::Command>& ScenarioRunner::Commands() {
  // Several names may share a method, which is why each one is passed the name it was called by:
  // Touch tells press from move and release that way. A new command needs only its entry here to
  // be found by both RunCommand and IsCommand.
  static const std::vector<Command> commands{
      {"wait", &ScenarioRunner::Wait},         {"until", &ScenarioRunner::Until},
      {"tap", &ScenarioRunner::Tap},           {"drag", &ScenarioRunner::Drag},
      {"press", &ScenarioRunner::Touch},       {"move", &ScenarioRunner::Touch},
      {"release", &ScenarioRunner::Touch},     {"press2", &ScenarioRunner::Touch},
      {"move2", &ScenarioRunner::Touch},       {"release2", &ScenarioRunner::Touch},
      {"key", &ScenarioRunner::KeyPress},
      {"type", &ScenarioRunner::TypeText},     {"focus", &ScenarioRunner::Focus},       {"expect", &ScenarioRunner::Expect},
      {"print", &ScenarioRunner::Print},       {"hash", &ScenarioRunner::Hash},
      {"restart", &ScenarioRunner::Restart},   {"screenshot", &ScenarioRunner::Screenshot},
      {"load", &ScenarioRunner::Load}};
  return commands;
}

bool ScenarioRunner::IsCommand(std::string_view name) {
  const auto& all = Commands();
  return std::any_of(all.begin(), all.end(), [name](const Command& c) { return c.name == name; });
}

ScenarioRunner::Result ScenarioRunner::RunLine(std::string_view line) {
  Task command = RunCommand(line);
  // Relies on an unpaced run, where Begin goes on to the command's end; before that there is no
  // result to take.
  command.Begin();
  return command.TakeResult();
}

ScenarioRunner::Task ScenarioRunner::RunCommand(std::string_view line) {
  // Stops every command once the game has quit, restart included, so the methods can use the world
  // from their first line without asking.
  if (!app_.running()) co_return Fail("the app is not running (it quit)");
  // Both are views into the caller's line, which has to outlive the command: Play's belongs to the
  // script, RunStream's to its line buffer.
  auto [cmd, args] = Split(line);
  for (const Command& c : Commands())
    if (c.name == cmd) co_return co_await (this->*c.run)(cmd, args);
  // A word that is valid in a file gets its own message, so that a loop or an include typed at the
  // prompt is not reported as unknown.
  if (IsScriptWord(cmd)) co_return Fail(std::string(cmd) + " belongs in a scenario file; here each line is one command");
  co_return Fail("unknown command '" + std::string(cmd) + "'");
}

}  // namespace kudak
