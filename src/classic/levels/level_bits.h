// Small steps the classic levels' scripts repeat on scene objects, each
// doing nothing on an empty reference (a slot the scene leaves unset is
// skipped, as the levels expect).
#pragma once

#include <string>
#include <string_view>

#include "platform/core/ref.h"

namespace kudak {

class Object;

namespace classic {

void Show(const Ref<Object>& o, bool shown);
// Switches every hit area on the object on or off.
void SetHitAreas(const Ref<Object>& o, bool on);
// Track 0 of the object's skeletal animation (on it or a child).
void PlayAnim(const Ref<Object>& o, std::string_view name, bool loop = false);
// Track 0's animation now; empty without one.
std::string AnimName(const Ref<Object>& o);
// The object's own sound source.
void PlaySound(const Ref<Object>& o);
void StopSound(const Ref<Object>& o);
void SetSoundOn(const Ref<Object>& o, bool on);
float SoundLength(const Ref<Object>& o);
// The object's state animation: switched on or off, a state played, a flag.
void SetStateAnimOn(const Ref<Object>& o, bool on);
void PlayState(const Ref<Object>& o, std::string_view state);
void SetStateFlag(const Ref<Object>& o, std::string_view flag, bool value);

}  // namespace classic
}  // namespace kudak
