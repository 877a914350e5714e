// The game sounds of the audio service, callable from anywhere without
// looking for the service first: without a live service, or without a
// clip, nothing plays. Click and the fixed effects honour the effects
// switch; one-shots (narration, drop sounds) always play; a channel sound
// plays on effect channel 0 or 1 under the switch. Say plays a one-shot
// and lasts as long as it sounds (its clip, or longer when a pause made it
// start again); without a clip it does not wait at all.
#pragma once

#include "platform/core/sequence.h"
#include "platform/scene/asset.h"
#include "kit/audio_controller.h"

namespace kudak::Sounds {

void Click();
void Effect(SoundType type);
void OneShot(const AudioClip& clip);
void OnChannel(const AudioClip& clip, int channel);
// The clip's length in seconds; 0 without a clip (its wait is skipped).
double Length(const AudioClip& clip);
Sequence Say(AudioClip clip);

}  // namespace kudak::Sounds
