// The classic world's own scene switch: load in the background, show the
// scene's progress panel and fill its bar with the load's progress / 0.9
// (held activation reports 0.9), clamped to 0..1, every frame until done.
// No loading overlay of the shell is involved. A name the app does not
// have is logged by the scene manager; the panel is hidden again so the
// current scene stays usable.
#pragma once

#include <string>

#include "platform/core/ref.h"
#include "platform/core/sequence.h"

namespace kudak {

class Object;
class Slider;
class World;

float LoadProgressToBar(float progress);
Sequence LoadWithProgress_Co(World& world, std::string scene, Ref<Object> loadingScreen, Ref<Slider> slider);

}  // namespace kudak
