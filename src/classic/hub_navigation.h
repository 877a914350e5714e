// The classic hub's ways out: level buttons that play their press and then
// open a scene or a game pack (`LevelLoaderp`), plain loaders with the
// progress panel (`LevelLoader`), the cloud-transition button
// (`GoAnimLayoutMain`), an instant loader (`golayout`) and the back key
// that leaves the app on a second press within 3 s (`backformain`).
// Scene switches here use the classic world's own progress panel; a pack's
// scene, once the hub's pack manager reports it ready, loads at once.
#pragma once

#include <string>
#include <vector>

#include "classic/own_touch.h"
#include "platform/anim/skeletal_animation.h"
#include "platform/core/action.h"
#include "platform/core/component.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/slider.h"

namespace kudak {

class LevelLoaderp : public Component {
  KUDAK_COMPONENT(LevelLoaderp)

  static constexpr const char* kScrollKey = "scrollbar";
  // The pack a pack button's scene number names (number - 2); -1 when the
  // text is not a decimal number.
  static int PackIndexOf(const std::string& sceneIndex);

  std::string sceneIndex;
  bool isMain = false;
  bool isdakheli = false;
  Ref<SkeletalAnimation> myanim;
  float animtime = 0.5f;
  int valueOfBtn = 0;
  std::vector<std::string> m_string;
  Ref<Scrollbar> scroll;
  Ref<Object> loadingScreen;
  Ref<Slider> slider;

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override { touch_.Disable(); }

  void LoadLevel(const std::string& scene);

 private:
  void Touched();
  void PlayPress();
  void OpenPack(const std::string& scene);
  Sequence Press_Co();
  Sequence LoadLevel_Co(std::string scene);
  OwnTouch touch_;
  SequenceHandle press_;
  Subscriptions packReady_;  // the pack this button asked for
};

class LevelLoader : public Component {
  KUDAK_COMPONENT(LevelLoader)

  Ref<Object> loadingScreen;
  Ref<Slider> slider;

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void LoadLevel(const std::string& scene);

 private:
  SequenceHandle load_;
};

class GoAnimLayoutMain : public Component {
  KUDAK_COMPONENT(GoAnimLayoutMain)

  int SceneName = 0;  // the target scene's name is this number in decimal
  Ref<Object> CloudSound;
  Ref<SkeletalAnimation> button;
  Ref<SkeletalAnimation> skeleUnit;

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override { m("GoAnimMain", [this] { GoAnimMain(); }); }
  void OnEnable() override;
  void Start() override { OnEnable(); }
  void OnDisable() override { touch_.Disable(); }

  void GoAnimMain();

 private:
  void Touched();
  Sequence Cloud_Co();
  Sequence Characters_Co();
  OwnTouch touch_;
  SequenceHandle cloud_;
};

class golayout : public Component {
  KUDAK_COMPONENT(golayout)
  void Methods(MethodVisitor& m) override;
  void go2LevelAsync(const std::string& name);
};

class backformain : public Component {
  KUDAK_COMPONENT(backformain)

  Ref<Object> quitobject;

  void Fields(FieldVisitor& v) override { v("quitobject", quitobject); }
  void Update() override;

 private:
  Sequence Notice_Co();
  bool armed_ = false;
  SequenceHandle notice_;
};

}  // namespace kudak
