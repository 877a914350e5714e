// One button of a classic level's button bar (component `UIManagerN`),
// pressed by a touch on its own hit area or through `Press` from a canvas
// button. What it does is its `button` code:
//   0, 6  load `SceneName` with the progress panel (loadingScreen, slider)
//   1     0.2 s later play the current scene again
//   4     end the music carried across scenes ("AudioThroughScene"),
//         hide `pouse`, show `playy`
//   5, 7  show `playy`
//   other nothing
// Fields: button (int), SceneName (string), pouse, playy, loadingScreen
// (objects), slider (Slider). A press while a load is under way is ignored.
#pragma once

#include <string>

#include "classic/own_touch.h"
#include "platform/core/component.h"
#include "platform/ui/slider.h"

namespace kudak {

class UIManagerN : public Component {
  KUDAK_COMPONENT(UIManagerN)

  int button = 0;
  std::string SceneName;
  Ref<Object> pouse, playy, loadingScreen;
  Ref<Slider> slider;
  Ref<Object> audioThroughScene;  // run time: found at start

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override { m("Press", [this] { Press(); }); }
  void OnEnable() override;
  void Start() override;
  void OnDisable() override { touch_.Disable(); }

  void Press();

 private:
  Sequence Reload_Co();
  OwnTouch touch_;
  SequenceHandle load_;
};

// The back key of a classic level (component `bk`): opens `sceneName` with
// the progress panel one frame after the key went down.
class bk : public Component {
  KUDAK_COMPONENT(bk)

  std::string sceneName;
  Ref<Object> loadingScreen;
  Ref<Slider> slider;

  void Fields(FieldVisitor& v) override;
  void Update() override;

 private:
  Sequence Back_Co();
  SequenceHandle load_;
};

}  // namespace kudak
