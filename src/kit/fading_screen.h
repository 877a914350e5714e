// The fading screen: a full-screen image that fades in over half a second,
// runs the caller's action while the screen is covered, holds for a delay
// and fades out. Lives for the whole run, so a fade started in one scene
// finishes in the next. Key F starts one (development).
#pragma once

#include <string>

#include "platform/core/action.h"
#include "platform/core/component.h"
#include "platform/ui/image.h"

namespace kudak {

class FadingScreen : public Component {
  KUDAK_COMPONENT(FadingScreen)

  inline static Ref<FadingScreen> instance;

  Ref<Object> fadingLayerRoot;  // the UI layer that holds the image
  Ref<Image> fadingScreen;      // its red, green and blue come from the scene

  void Fields(FieldVisitor& v) override {
    v("fadingLayerRoot", fadingLayerRoot);
    v("fadingScreen", fadingScreen);
  }
  void Awake() override;
  void Update() override;

  void LoadFadingScreen(Action onShowComplete, Action onHideComplete, float delay);

  // Fades out and loads `scene` while the screen is covered; without a live
  // fading screen the scene loads at once.
  static void LoadSceneFaded(const std::string& scene);
};

}  // namespace kudak
