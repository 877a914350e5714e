#include "kit/scene_controller.h"

#include <vector>

#include "platform/core/input.h"
#include "platform/core/world.h"
#include "kit/fading_screen.h"
#include "kit/game_sounds.h"
#include "kit/navigation.h"

namespace kudak {
namespace {

// The one place the back key is read for the scene controllers: after the
// input system (so the key of this frame is known), before any Update.
class BackKeyPoll : public WorldSystem {
 public:
  explicit BackKeyPoll(World& world) : WorldSystem(world) {}
  int Priority() const override { return -99; }
  void BeginFrame() override {
    if (!world().System<Input>().GetKeyDown(Key::Escape)) return;
    // A back step may load a scene or start a controller; walk a snapshot.
    std::vector<Ref<SceneController>> controllers;
    world().ForEachComponent<SceneController>(
        [&](SceneController* c) {
          controllers.emplace_back(c);
          return true;
        },
        false);
    for (auto& ref : controllers)
      if (SceneController* c = ref.Get(); c && c->isActiveAndEnabled() && c->canPressBackButton)
        c->BackButtonPressed();
  }
};

}  // namespace

void SceneController::Awake() { world().System<BackKeyPoll>(); }

void SceneController::BackButtonPressed() {
  Action step = onBackButton;  // the step usually replaces itself
  Invoke(step);
}

void SceneController::ExitLevel() {
  OnLeaving();
  canPressBackButton = false;
  world().System<Navigation>().OpenCovered("Main_Menu", 1);
}

void SceneController::ExitLevel_ViaFading() {
  OnLeaving();
  FadingScreen::LoadSceneFaded("Main_Menu");
}

void SceneController::PlayClickSound() { Sounds::Click(); }

void SceneController::KitFields(FieldVisitor& v) { v("canPressBackButton", canPressBackButton); }

void SceneController::KitMethods(MethodVisitor& m) {
  m("ExitLevel", [this] { ExitLevel(); });
  m("ExitLevel_ViaFading", [this] { ExitLevel_ViaFading(); });
  m("BackButtonPressed", [this] { BackButtonPressed(); });
  m("PlayClickSound", [this] { PlayClickSound(); });
}

}  // namespace kudak
