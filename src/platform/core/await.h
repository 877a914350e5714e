// Waiting for operations that report their end through an action, and for
// several things at once.
//
//   // the operation gets an action to call when it is done
//   co_await Completion([&](Action done) { fade->LoadFadingScreen(done, {}, 1); });
//   co_await All(rise, scatterTweens, stars->SetAnimation(0, "play", false));
//   co_await Any(StartSequence(Hand_Co()), Until([&] { return held; }));
//
// Completion: the done flag lives in state shared by the awaiter and the
// action (never in another coroutine's frame), so either may go first. The
// operation runs when the wait begins; an action called inside that call
// does not wait a frame; calling it again does nothing. `co_await` yields
// true once the action was called, false when every copy of it was dropped
// uncalled (the operation's owner went away): the sequence goes on either
// way and decides.
//
// All / Any take tweens, animation entries, sequence handles, Until(...),
// completions, sequences (started as sequences of their own on the same
// owner when the wait begins) and vectors of any of these. A wait that
// holds when it begins does not wait a frame. Sequences an All or Any
// started are stopped when the wait ends or is stopped, so the losers of
// an Any do not run on.
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/action.h"
#include "platform/core/sequence.h"

namespace kudak {

namespace detail {
struct CompletionState {
  bool done = false;
  bool dropped = false;  // every copy of the action went uncalled
};
// Calls `start` with the action that completes `state`.
void StartCompletion(const std::function<void(Action)>& start, const std::shared_ptr<CompletionState>& state);
}  // namespace detail

class [[nodiscard]] CompletionAwaiter {
 public:
  explicit CompletionAwaiter(std::function<void(Action)> start)
      : start_(std::move(start)), state_(std::make_shared<detail::CompletionState>()) {}
  bool await_ready();
  void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const;
  bool await_resume() const noexcept { return state_->done; }

 private:
  friend class AwaitGroup;
  std::function<void(Action)> start_;
  std::shared_ptr<detail::CompletionState> state_;
};

inline CompletionAwaiter Completion(std::function<void(Action)> start) { return CompletionAwaiter(std::move(start)); }

template <class T>
concept UntilAwaitable = requires(const T& t) {
  { t.operator co_await() } -> std::same_as<WaitUntil>;
};

// The shared awaiter of All and Any.
class [[nodiscard]] AwaitGroup {
 public:
  enum class Mode { All, Any };
  explicit AwaitGroup(Mode mode) : parts_(std::make_shared<Parts>()) { parts_->mode = mode; }
  AwaitGroup(AwaitGroup&&) noexcept = default;
  AwaitGroup& operator=(AwaitGroup&&) noexcept = default;
  ~AwaitGroup();

  void Add(const WaitUntil& w) { parts_->list.push_back({w.predicate}); }
  template <UntilAwaitable T>
  void Add(const T& t) { Add(t.operator co_await()); }
  void Add(CompletionAwaiter c);
  void Add(Sequence s);
  template <class T>
  void Add(std::vector<T> v) {
    for (auto& x : v) Add(std::move(x));
  }

  bool await_ready() const;
  bool await_suspend(std::coroutine_handle<Sequence::promise_type> h);
  void await_resume() const noexcept {}

 private:
  struct Part {
    std::function<bool()> done;
    std::function<void()> begin;  // run when the wait begins (a completion's operation)
    Sequence sequence;            // started when the wait begins
    SequenceScheduler* scheduler = nullptr;
    uint64_t started = 0;         // the sequence's id in `scheduler`
  };
  struct Parts {
    Mode mode = Mode::All;
    std::vector<Part> list;
    bool Met() const;
  };
  std::shared_ptr<Parts> parts_;
};

template <class... T>
AwaitGroup All(T&&... parts) {
  AwaitGroup g(AwaitGroup::Mode::All);
  (g.Add(std::forward<T>(parts)), ...);
  return g;
}

template <class... T>
AwaitGroup Any(T&&... parts) {
  AwaitGroup g(AwaitGroup::Mode::Any);
  (g.Add(std::forward<T>(parts)), ...);
  return g;
}

}  // namespace kudak
