// What every scene controller shares: the back-key table and the ways out.
// `onBackButton` is what the back key does now (each panel step replaces
// it with the next one); `canPressBackButton` off ignores the key. The key
// is polled in one place for every scene controller, just after input is
// read each frame, so a controller's Update never looks at it. ExitLevel
// leaves for the main menu under the loading overlay (1 s delay) and turns
// the key off; ExitLevel_ViaFading leaves under the fading screen.
// PlayClickSound is the click of the scene's buttons. OnLeaving is a
// game's last word before either way out (stopping its narration).
#pragma once

#include "platform/core/action.h"
#include "platform/core/component.h"

namespace kudak {

class SceneController : public Component {
 public:
  Action onBackButton = [] {};
  bool canPressBackButton = true;

  void Awake() override;

  // What the back key does now, whatever `canPressBackButton` says (for an
  // on-screen back button).
  void BackButtonPressed();
  void ExitLevel();
  void ExitLevel_ViaFading();
  void PlayClickSound();

 protected:
  virtual void OnLeaving() {}
  // The shared scene-configurable run-time fields and button operations.
  void KitFields(FieldVisitor& v);
  void KitMethods(MethodVisitor& m);
};

}  // namespace kudak
