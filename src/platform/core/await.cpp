/*
 * Lets a coroutine wait for a callback-style operation, or for all or any of several parts, by
 * testing shared state. Work starts only when the wait begins: a lone completion starts in
 * await_ready, while a group's completions and sequences start in await_suspend, where the
 * coroutine handle gives access to the scheduler. A wait already met at that point goes on without
 * suspending; otherwise the coroutine is parked until the next frame at the earliest. Destroying a
 * group stops the sequences it started.
 */
#include "platform/core/await.h"

#include <algorithm>

#include "platform/core/detail/sequence_root.h"
#include "platform/core/log.h"

namespace kudak {

namespace detail {
namespace {
// Shared by every copy of a completion's action; the last copy to go
// marks the completion dropped unless it was called.
struct CompletionTicket {
  explicit CompletionTicket(std::shared_ptr<CompletionState> s) : state(std::move(s)) {}
  CompletionTicket(const CompletionTicket&) = delete;
  CompletionTicket& operator=(const CompletionTicket&) = delete;
  std::shared_ptr<CompletionState> state;
  ~CompletionTicket() {
    if (!state->done) state->dropped = true;
  }
};
}  // namespace

// With an empty `start` the local ticket is the only one, so the completion is dropped on return
// and the waiter goes on instead of hanging.
void StartCompletion(const std::function<void(Action)>& start, const std::shared_ptr<CompletionState>& state) {
  auto ticket = std::make_shared<CompletionTicket>(state);
  if (start) start([ticket] { ticket->state->done = true; });
}
}  // namespace detail

bool CompletionAwaiter::await_ready() {
  detail::StartCompletion(std::exchange(start_, nullptr), state_);
  return state_->done || state_->dropped;
}

void CompletionAwaiter::await_suspend(std::coroutine_handle<Sequence::promise_type> h) const {
  auto s = state_;
  detail::SuspendOn(h, {detail::CurrentFrameOf(h) + 1, -1, false, [s] { return s->done || s->dropped; }});
}

void AwaitGroup::Add(CompletionAwaiter c) {
  auto s = c.state_;
  Part p;
  p.done = [s] { return s->done || s->dropped; };
  p.begin = [start = std::move(c.start_), s] { detail::StartCompletion(start, s); };
  parts_->list.push_back(std::move(p));
}

void AwaitGroup::Add(Sequence seq) {
  Part p;
  p.sequence = std::move(seq);
  parts_->list.push_back(std::move(p));
}

bool AwaitGroup::Parts::Met() const {
  auto done = [](const Part& p) {
    if (p.scheduler) return !p.scheduler->IsRunning(p.started);
    // A part with neither scheduler nor test counts as met, such as a sequence that could not
    // start.
    return !p.done || p.done();
  };
  if (mode == Mode::All) return std::all_of(list.begin(), list.end(), done);
  // any_of is false for an empty list, so without the first test an empty Any would wait forever.
  return list.empty() || std::any_of(list.begin(), list.end(), done);
}

bool AwaitGroup::await_ready() const {
  for (const Part& p : parts_->list)
    if (p.sequence.Valid() || p.begin) return false;  // they begin in await_suspend
  return parts_->Met();
}

bool AwaitGroup::await_suspend(std::coroutine_handle<Sequence::promise_type> h) {
  detail::SequenceRoot* root = detail::RootOf(h);
  for (Part& p : parts_->list) {
    if (auto begin = std::exchange(p.begin, nullptr)) begin();
    if (!p.sequence.Valid()) continue;
    if (!root || !root->scheduler) {
      Log::Error("a sequence awaited outside a running sequence cannot start");
      p.sequence = Sequence();
      continue;
    }
    p.scheduler = root->scheduler;
    p.started = root->scheduler->Start(std::move(p.sequence), root->owner, root->hasOwner).id();
  }
  if (parts_->Met()) return false;  // resumes at once
  std::shared_ptr<Parts> parts = parts_;
  detail::SuspendOn(h, {detail::CurrentFrameOf(h) + 1, -1, false, [parts] { return parts->Met(); }});
  return true;
}

AwaitGroup::~AwaitGroup() {
  // A moved-from group has no parts.
  if (!parts_) return;
  for (Part& p : parts_->list)
    if (p.scheduler) p.scheduler->Stop(p.started);
}

}  // namespace kudak
