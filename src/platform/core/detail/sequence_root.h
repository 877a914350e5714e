// Inside the sequence scheduler: one root per started sequence, with the
// coroutine that is waiting now (the innermost awaiting child) and what it
// waits for. Only sequence.cpp and the awaiters in await.cpp reach in here.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>

#include "platform/core/ref.h"
#include "platform/core/sequence.h"

namespace kudak::detail {

// What the innermost awaiting coroutine of a root is waiting for.
struct WaitState {
  int64_t minFrame = 0;      // never resume before this frame
  double untilTime = -1;     // resume once the clock reaches it (-1: no time)
  bool sceneClock = false;   // the clock is scene time (the owner followed it at the wait)
  std::function<bool()> predicate;  // resume once it holds (empty: none)
};

struct SequenceRoot {
  uint64_t id = 0;
  Ref<Object> owner;
  bool hasOwner = false;
  Sequence::Handle top;
  std::coroutine_handle<> leaf;
  WaitState wait;
  bool done = false;
  bool running = false;
  bool cancelled = false;
  SequenceScheduler* scheduler = nullptr;
};

using PromiseHandle = std::coroutine_handle<Sequence::promise_type>;

SequenceRoot* RootOf(PromiseHandle h);
// Parks `h` on its root until `state` is met; a coroutine outside any root
// (never started) is left alone.
void SuspendOn(PromiseHandle h, WaitState state);
int64_t CurrentFrameOf(PromiseHandle h);
double CurrentTimeOf(PromiseHandle h);

}  // namespace kudak::detail
