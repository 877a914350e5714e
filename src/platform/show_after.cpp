/*
 * Start launches a sequence that waits, then sets the target's active state if the target still
 * exists by then.
 */
#include "platform/show_after.h"

#include "platform/object.h"
#include "platform/sequence.h"

namespace kudak {
namespace {
Sequence ShowAfter_Co(Ref<Object> target, float delay, bool active) {
  co_await Wait(delay);
  if (Object* o = target.Get()) o->SetActive(active);
}
}  // namespace

void ShowAfter::Start() {
  if (!target) return;
  StartSequence(ShowAfter_Co(target, delay, active));
}

}  // namespace kudak
