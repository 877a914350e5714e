// The celebrations of a finished task, as timed steps a game awaits.
// StarBurst_Co: the stars' sound on effect channel 1 (silent with effects
// off), the burst shown playing "play" once, a hold, the burst hidden.
// WinPanel_Co: the win sound on channel 1, the panel shown playing "play"
// once; it stays up. Both go on at once without their animation. A game
// that stops a run mid-burst hides the burst with HideCelebration.
#pragma once

#include "platform/anim/skeletal_animation.h"
#include "platform/core/sequence.h"

namespace kudak {

Sequence StarBurst_Co(Ref<SkeletalAnimation> stars, AudioClip sound, double hold);
Sequence WinPanel_Co(Ref<SkeletalAnimation> panel, AudioClip sound);
void HideCelebration(const Ref<SkeletalAnimation>& shown);

}  // namespace kudak
