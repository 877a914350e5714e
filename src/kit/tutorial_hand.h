// The drag games' tutorial hint: a step's blocker up, and the pointing
// hand ("idle", looping) sliding from the step's start point to its end
// point over 1.4 s, again and again, until the child begins a drag; then
// the hand and the blocker go and the hint ends 0.1 s later. A game keeps
// the running hint's handle and stops it before starting the next; its
// tweens are the hand's, so KillTweensOf(hand) stops a stopped hint's
// slide. Without a hand there is no hint.
#pragma once

#include <functional>

#include "platform/anim/skeletal_animation.h"
#include "platform/core/sequence.h"
#include "kit/tutorial_data.h"

namespace kudak {

Sequence PointingHand_Co(Ref<SkeletalAnimation> hand, BlockScreen step, std::function<bool()> dragBegun);

}  // namespace kudak
