/*
 * Gives the caller's registry the kit's component types, one Register call for each. The full
 * headers are needed here because the templates work on the complete types, while the function's
 * own header only forward-declares the registry. A type added to the list needs its header as
 * well.
 */
#include "kit/kit_components.h"

#include "kit/audio_controller.h"
#include "kit/back_keys.h"
#include "kit/fading_screen.h"
#include "kit/game_controller.h"
#include "kit/keep_alive.h"
#include "kit/my_touch_manager.h"
#include "kit/parental_gate.h"
#include "kit/scene_effects.h"
#include "kit/screen_helpers.h"
#include "platform/core/component_registry.h"

namespace kudak {

void RegisterKitComponents(ComponentRegistry& r) {
  r.Register<GameController>();
  r.Register<AudioController>();
  r.Register<FadingScreen>();
  r.Register<Character>();
  r.Register<AutoDestroyPartSys>();
  r.Register<ParentalGate>();
  r.Register<MyTouchManager>();
  r.Register<DifferentAspectRatio>();
  r.Register<SpriteText>();
  r.Register<Openurl>();
  r.Register<opensite>();
  r.Register<ClickAgainForExit>();
  r.Register<BackAndroid>();
  r.Register<exitapp>();
  r.Register<resetScene>();
  r.Register<General>();
  r.Register<DontDestroy>();
}

}  // namespace kudak
