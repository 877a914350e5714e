// The loading overlay: a full-screen panel with the looping mascot that
// covers a scene change. The caller's action (as a rule: load the next
// scene) runs one second after the overlay comes up, and the overlay keeps
// covering the new scene for two more seconds plus the caller's delay. It
// lives for the whole run, so a cover started in one scene finishes in the
// next. Key L shows it (development).
//
// It carries the covered openings of the navigation service
// (kit/navigation.h), which also decides where a failed load leads. An
// intro that loads without a live IntroScene (nothing would ever show its
// play button) goes on to the main menu with an error line.
#pragma once

#include <string>

#include "platform/core/action.h"
#include "platform/core/component.h"
#include "platform/anim/skeletal_animation.h"
#include "platform/scene/scene_manager.h"

namespace kudak {

class LoadingScreen : public Component {
  KUDAK_COMPONENT(LoadingScreen)

  inline static Ref<LoadingScreen> instance;

  Ref<SkeletalAnimation> nimboraAnimation;  // the mascot on the overlay
  Ref<Object> overlayRoot;                  // shown = the overlay is up

  void Fields(FieldVisitor& v) override {
    v("nimboraAnimation", nimboraAnimation);
    v.Required("overlayRoot", overlayRoot);
  }
  void Awake() override;
  void Update() override;

  void ShowLoadingScreen(Action onComplete, float delay);
  Sequence ShowLoadingScreen_Co(Action onComplete, float delay);
  void ShowLoadingScreen();
  void HideLoadingScreen();

  // The app's way to change scenes (Navigation::OpenCovered): the overlay
  // runs and loads `scene` at its one-second mark. Without a live overlay
  // (a scene opened on its own) the scene loads at once.
  static void LoadSceneCovered(const std::string& scene, float delay);

 private:
  void OnSceneLoaded(const std::string& name);
  Subscriptions subscriptions_;  // a copy made from this one starts with none
};

}  // namespace kudak
