// Timed sequences: C++20 coroutines that read like the documented steps.
//
//   Sequence ShowLoadingScreen_Co(Action onComplete, float delay) {
//     overlay->SetActive(true);
//     co_await Wait(1);
//     Invoke(onComplete);
//     co_await Wait(2 + delay);
//     overlay->SetActive(false);
//   }
//   handle = StartSequence(ShowLoadingScreen_Co(action, 0));   // component.h
//
// Awaitables: Wait(seconds), NextFrame(), Until(predicate), another
// Sequence (runs inline; stopping the parent stops it), a SequenceHandle
// (resumes when that sequence ends or is stopped), and anything with an
// `operator co_await` built on Until (tweens, animation entries, HTTP
// requests, scene loads). await.h adds an operation's completion action
// and All/Any of several. The scheduler's inner records are in
// detail/sequence_root.h. A sequence starts at once and runs to its first
// wait; after that it resumes only in the sequence phase of later frames,
// after every component's Update. A wait shorter than a frame lasts one
// frame. A sequence owned by an object on scene time (frame_clock.h) waits
// in scene time and is not resumed at all while scene time is stopped. A
// sequence is stopped by its handle or when its owner object is
// destroyed; stopping destroys its frame and everything awaited in it.
//
// Temporaries in a co_await: GCC 12 destroys a temporary of a co_await
// expression twice when it owns something (a std::function, a lambda's
// captures, a Sequence taking such an argument). So whatever owns storage
// is made a named local first and then awaited:
//
//   Action open = [this] { ... };                 // not: co_await Run(X, [this] {...})
//   Sequence announce = AnimateButtonThenInvoke(button, clip, open);
//   co_await announce;
//
// and a predicate for Until captures only plain values and pointers.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/frame_clock.h"
#include "platform/core/ref.h"

namespace kudak {

class Object;
class SequenceScheduler;
struct WaitUntil;
namespace detail { struct SequenceRoot; }

class [[nodiscard]] Sequence {
 public:
  struct promise_type {
    detail::SequenceRoot* root = nullptr;
    std::coroutine_handle<> continuation;  // the parent awaiting this one

    Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) { Reset(); handle_ = std::exchange(o.handle_, {}); }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { Reset(); }

  bool Valid() const { return static_cast<bool>(handle_); }
  Handle Release() { return std::exchange(handle_, {}); }

  // Awaiting a sequence runs it inline as a child of the awaiting one.
  struct ChildAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept;
    void await_resume() noexcept {}
  };
  ChildAwaiter operator co_await() && { return {handle_}; }
  ChildAwaiter operator co_await() & { return {handle_}; }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Names a running sequence. Reads as not running once it has ended or been
// stopped; stopping a handle that is not running does nothing.
class SequenceHandle {
 public:
  SequenceHandle() = default;
  explicit SequenceHandle(uint64_t id) : id_(id) {}
  bool IsRunning() const;
  void Stop();
  uint64_t id() const { return id_; }
  explicit operator bool() const { return IsRunning(); }
  bool operator==(const SequenceHandle&) const = default;
  // Resumes once the sequence has ended or been stopped (at once when it
  // is not running).
  WaitUntil operator co_await() const;

 private:
  uint64_t id_ = 0;
};

// The basic waits. Each parks the awaiting coroutine on its root until the
// condition is met in a later sequence phase (sequence.cpp).
struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const;
  void await_resume() const noexcept {}
};

struct WaitNextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const;
  void await_resume() const noexcept {}
};

struct WaitUntil {
  std::function<bool()> predicate;
  // A condition that already holds does not wait.
  bool await_ready() const { return predicate(); }
  void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const;
  void await_resume() const noexcept {}
};

inline WaitSeconds Wait(double seconds) { return {seconds}; }
inline WaitNextFrame NextFrame() { return {}; }
inline WaitUntil Until(std::function<bool()> predicate) { return {std::move(predicate)}; }

// Owns the running sequences of one world; resumed once a frame.
class SequenceScheduler {
 public:
  explicit SequenceScheduler(const FrameClock& clock);
  ~SequenceScheduler();
  SequenceScheduler(const SequenceScheduler&) = delete;
  SequenceScheduler& operator=(const SequenceScheduler&) = delete;

  SequenceHandle Start(Sequence seq, Ref<Object> owner, bool hasOwner = true);
  void Stop(uint64_t id);
  bool IsRunning(uint64_t id) const;
  void StopOwnedBy(const Object& owner);
  void StopAll();

  // The sequence phase of a frame: resumes every root whose wait is over.
  void ResumeReady();
  size_t RunningCount() const;

  int64_t frame() const { return clock_.frameCount; }
  double time() const { return clock_.time; }
  // The clock `root` waits by: scene time when its owner follows it.
  bool OnSceneTime(const detail::SequenceRoot& root) const;
  double TimeFor(const detail::SequenceRoot& root) const {
    return OnSceneTime(root) ? clock_.sceneTime : clock_.time;
  }

 private:
  void RunRoot(detail::SequenceRoot& root);
  void Destroy(detail::SequenceRoot& root);
  void Compact();

  const FrameClock& clock_;
  std::vector<std::unique_ptr<detail::SequenceRoot>> roots_;
  uint64_t nextId_ = 0;
  int resumeDepth_ = 0;
};

}  // namespace kudak
