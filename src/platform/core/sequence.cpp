/*
 * Runs coroutine sequences as chains of nested frames, each chain under one root record that
 * remembers its outermost frame, the innermost one to resume (the leaf) and what that one waits
 * for. Starting a sequence runs it to its first wait; the waits store a frame number, a time or a
 * predicate in the root, and ResumeReady tests these once per frame and resumes the leaf. Roots
 * that end or are stopped lose their frames first, and their records are erased only when no
 * resume or loop over the list is in progress.
 */
#include "platform/core/sequence.h"

#include <algorithm>
#include <string>

#include "platform/core/detail/sequence_root.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace kudak {

std::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  auto& p = h.promise();
  if (p.continuation) {
    // The leaf must move back to the parent before it runs: this child is at its final suspend and
    // must not be resumed again.
    if (p.root) p.root->leaf = p.continuation;
    return p.continuation;  // the parent goes on in the same frame
  }
  if (p.root) p.root->done = true;
  // Hands control back to the resume() call in RunRoot, which sees done and destroys the frames.
  return std::noop_coroutine();
}

void Sequence::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("sequence stopped by an exception: ") + e.what());
  } catch (...) {
    Log::Error("sequence stopped by an unknown exception");
  }
  // The frame is at its final suspend now; the root is treated as done and
  // any parent is not resumed (it would continue after a failed step).
  if (root) root->done = true;
  // final_suspend still runs after this, and with no continuation FinalAwaiter ends the chain
  // instead of resuming the parent.
  continuation = {};
}

std::coroutine_handle<> Sequence::ChildAwaiter::await_suspend(
    std::coroutine_handle<promise_type> parent) noexcept {
  auto& cp = child.promise();
  // Each level copies the root from its parent, so a wait at any nesting depth parks the same
  // root.
  cp.root = parent.promise().root;
  cp.continuation = parent;
  if (cp.root) cp.root->leaf = child;
  return child;
}

namespace detail {
SequenceRoot* RootOf(PromiseHandle h) { return h.promise().root; }
void SuspendOn(PromiseHandle h, WaitState state) {
  SequenceRoot* r = h.promise().root;
  if (!r) return;
  r->leaf = h;
  r->wait = std::move(state);
}
int64_t CurrentFrameOf(PromiseHandle h) {
  auto* r = h.promise().root;
  return r ? r->scheduler->frame() : 0;
}
double CurrentTimeOf(PromiseHandle h) {
  auto* r = h.promise().root;
  return r ? r->scheduler->TimeFor(*r) : 0;
}
}  // namespace detail

void WaitSeconds::await_suspend(detail::PromiseHandle h) const {
  auto* r = h.promise().root;
  const bool scene = r && r->scheduler->OnSceneTime(*r);
  // With Wait(0) in frame 10 the time is already due, but the minimum frame of 11 still holds it
  // until the next frame.
  detail::SuspendOn(h, {detail::CurrentFrameOf(h) + 1, detail::CurrentTimeOf(h) + seconds, scene, {}});
}
void WaitNextFrame::await_suspend(detail::PromiseHandle h) const {
  // A time of -1 switches off the time test in ResumeReady.
  detail::SuspendOn(h, {detail::CurrentFrameOf(h) + 1, -1, false, {}});
}
void WaitUntil::await_suspend(detail::PromiseHandle h) const {
  detail::SuspendOn(h, {detail::CurrentFrameOf(h) + 1, -1, false, predicate});
}

WaitUntil SequenceHandle::operator co_await() const {
  // Captures a copy of the handle, just an id, so the predicate does not depend on the awaited
  // handle object staying alive.
  return Until([h = *this] { return !h.IsRunning(); });
}

bool SequenceHandle::IsRunning() const {
  World* w = World::Current();
  return id_ != 0 && w && w->Sequences().IsRunning(id_);
}
void SequenceHandle::Stop() {
  if (World* w = World::Current(); w && id_) w->Sequences().Stop(id_);
}

SequenceScheduler::SequenceScheduler(const FrameClock& clock) : clock_(clock) {}

bool SequenceScheduler::OnSceneTime(const detail::SequenceRoot& r) const {
  const Object* owner = r.hasOwner ? r.owner.Get() : nullptr;
  return owner && owner->RunsOnSceneTime();
}
SequenceScheduler::~SequenceScheduler() { StopAll(); }

SequenceHandle SequenceScheduler::Start(Sequence seq, Ref<Object> owner, bool hasOwner) {
  if (!seq.Valid()) return {};
  auto root = std::make_unique<detail::SequenceRoot>();
  // Ids begin at 1, which leaves 0 for a handle that names nothing.
  root->id = ++nextId_;
  root->owner = owner;
  root->hasOwner = hasOwner;
  root->top = seq.Release();
  root->leaf = root->top;
  root->scheduler = this;
  // Must be set before the first resume, since waits and child sequences take the root from the
  // promise.
  root->top.promise().root = root.get();
  detail::SequenceRoot& r = *root;
  roots_.push_back(std::move(root));
  const uint64_t id = r.id;  // a sequence that ends at once is freed inside RunRoot
  RunRoot(r);  // runs to its first wait now
  return SequenceHandle(id);
}

void SequenceScheduler::RunRoot(detail::SequenceRoot& r) {
  r.wait = {};
  r.running = true;
  ++resumeDepth_;
  r.leaf.resume();
  --resumeDepth_;
  r.running = false;
  if (r.done || r.cancelled) Destroy(r);
  // May free r, so callers must not touch it after RunRoot returns.
  Compact();
}

void SequenceScheduler::Destroy(detail::SequenceRoot& r) {
  if (r.top) {
    // The handle is taken out first, so a nested stop that reaches this root while its frame is
    // being destroyed finds nothing to destroy again.
    auto top = std::exchange(r.top, {});
    r.done = true;
    top.destroy();
  }
  r.done = true;
}

// Destroying a frame may stop other sequences (an All ending the ones it
// started), so every loop here holds the depth guard against compaction.
void SequenceScheduler::Stop(uint64_t id) {
  ++resumeDepth_;
  for (size_t i = 0; i < roots_.size(); ++i) {
    detail::SequenceRoot& r = *roots_[i];
    if (r.id != id || r.done) continue;
    if (r.running) {
      r.cancelled = true;  // destroyed when it next suspends
    } else {
      Destroy(r);
    }
  }
  --resumeDepth_;
  Compact();
}

bool SequenceScheduler::IsRunning(uint64_t id) const {
  for (auto& r : roots_)
    if (r->id == id) return !r->done && !r->cancelled;
  return false;
}

void SequenceScheduler::StopOwnedBy(const Object& owner) {
  ++resumeDepth_;
  for (size_t i = 0; i < roots_.size(); ++i) {
    detail::SequenceRoot& r = *roots_[i];
    if (!r.hasOwner || r.done || r.owner.RawSerial() != owner.Serial()) continue;
    if (r.running) r.cancelled = true;
    else Destroy(r);
  }
  --resumeDepth_;
  Compact();
}

void SequenceScheduler::StopAll() {
  ++resumeDepth_;
  for (size_t i = 0; i < roots_.size(); ++i) {
    detail::SequenceRoot& r = *roots_[i];
    if (r.running) r.cancelled = true;
    else Destroy(r);
  }
  --resumeDepth_;
  Compact();
}

void SequenceScheduler::ResumeReady() {
  const int64_t frame = clock_.frameCount;
  const bool sceneStopped = clock_.sceneTimeScale == 0;
  // Roots started during this pass are appended and already ran this frame;
  // the depth guard keeps the vector from being compacted under the loop.
  ++resumeDepth_;
  for (size_t i = 0; i < roots_.size(); ++i) {
    detail::SequenceRoot* r = roots_[i].get();
    if (r->done || r->cancelled || r->running) continue;
    if (r->hasOwner && !r->owner) {  // owner gone without telling us
      Destroy(*r);
      continue;
    }
    const auto& w = r->wait;
    if (frame < w.minFrame) continue;
    if (sceneStopped && OnSceneTime(*r)) continue;
    const double now = w.sceneClock ? clock_.sceneTime : clock_.time;
    // The small tolerance absorbs rounding in summed frame times: a wait until 3.0 ends at
    // 2.99999995 but not at 2.9999.
    if (w.untilTime >= 0 && now + 1e-7 < w.untilTime) continue;
    if (w.predicate && !w.predicate()) continue;
    RunRoot(*r);
  }
  --resumeDepth_;
  Compact();
}

size_t SequenceScheduler::RunningCount() const {
  return static_cast<size_t>(std::count_if(roots_.begin(), roots_.end(),
                                           [](auto& r) { return !r->done && !r->cancelled; }));
}

void SequenceScheduler::Compact() {
  if (resumeDepth_ > 0) return;
  std::erase_if(roots_, [](auto& r) { return r->done && !r->running && !r->top; });
}

}  // namespace kudak
