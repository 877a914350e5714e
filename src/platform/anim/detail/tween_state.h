// One tween as the tween manager stores it (tween_manager.h). Kept by value
// in the manager's flat list; only tween.cpp sees this layout.
#pragma once

#include <cstdint>

#include "platform/core/action.h"
#include "platform/anim/ease.h"
#include "platform/anim/tween.h"

namespace kudak::detail {

struct Tween {
  uint64_t id = 0;
  uint32_t slot = 0;
  // The target's handle, resolved before every step (unbound when 0), and
  // the object it is or belongs to, for kills by object.
  uint32_t targetSlot = 0;
  uint64_t targetSerial = 0;
  uint64_t ownerSerial = 0;
  uint32_t ownerSlot = 0;  // the object's clock is the tween's (scene time or not)
  int64_t createdFrame = 0;  // does not advance in this frame

  double delayLeft = 0;
  double elapsed = 0;  // within the current pass
  float duration = 0;
  int loops = 1;  // passes in all; < 0 endless
  int pass = 0;

  TweenValue end;     // as asked; for a punch, the offset
  TweenValue start;   // read when it starts
  TweenValue change;  // end - start (the offset, for a punch)
  int vibrato = 10;
  float elasticity = 1;
  uint8_t dims = 1;
  Ease ease = kDefaultEase;
  LoopType loopType = LoopType::Restart;
  bool punch = false;
  bool autoKill = true;
  bool started = false;
  bool complete = false;
  bool killed = false;

  TweenGetter get;
  TweenSetter set;
  Action onStart;
  Action onStepComplete;
  Action onComplete;
};

}  // namespace kudak::detail
