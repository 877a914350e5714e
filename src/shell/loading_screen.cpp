#include "shell/loading_screen.h"

#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/scene/scene_manager.h"
#include "platform/core/world.h"
#include "shell/intro_scene.h"
#include "shell/main_menu_controller.h"
#include "kit/navigation.h"
#include "kit/service_instance.h"

namespace kudak {

namespace {
constexpr const char* kMenu = Navigation::kMenu;
constexpr const char* kIntro = "Intro";
}

void LoadingScreen::Awake() {
  if (!ClaimServiceInstance(instance, *this)) return;
  overlayRoot->SetActive(false);
  world().System<Navigation>().SetCover([self = Ref<LoadingScreen>(this)](const std::string& scene, float delay) {
    LoadingScreen* cover = self.Get();
    if (!cover) return false;
    cover->ShowLoadingScreen([scene] {
      if (World* w = World::Current()) w->System<SceneManager>().LoadScene(scene);
    }, delay);
    return true;
  });
  subscriptions_ += world().System<SceneManager>().sceneLoaded.Add([this](const std::string& name) { OnSceneLoaded(name); });
}

void LoadingScreen::OnSceneLoaded(const std::string& name) {
  // Only the intro's and the menu's controllers give their buttons
  // something to do; one lost from its scene (its object gone or hidden)
  // would hold the child for good. The intro goes on to the menu; the menu
  // is the hub, with nowhere further back.
  if (name == kIntro && !world().FindComponent<IntroScene>(false)) {
    Log::Error(std::string(kIntro) + " has no live IntroScene to show its play button; opening " + kMenu);
    world().System<SceneManager>().LoadScene(kMenu);
  } else if (name == kMenu && !world().FindComponent<MainMenuController>(false)) {
    Log::Error(std::string(kMenu) + " has no live MainMenuController: its game buttons do nothing");
  }
}

void LoadingScreen::Update() {
  if (world().System<Input>().GetDevelopmentKeyDown(Key::L)) ShowLoadingScreen({}, 0);
}

void LoadingScreen::ShowLoadingScreen(Action onComplete, float delay) {
  StartSequence(ShowLoadingScreen_Co(std::move(onComplete), delay));
}

Sequence LoadingScreen::ShowLoadingScreen_Co(Action onComplete, float delay) {
  ShowLoadingScreen();
  const float waitingTime = 2;
  if (SkeletalAnimation* mascot = nimboraAnimation.Get()) {
    mascot->ClearTracks();
    mascot->SetAnimation(0, "animation", true);
  }
  co_await Wait(waitingTime / 2);
  Invoke(onComplete);
  co_await Wait(waitingTime + delay);
  // Sequences do not know of each other: the first to get here uncovers.
  HideLoadingScreen();
}

void LoadingScreen::LoadSceneCovered(const std::string& scene, float delay) {
  if (World* w = World::Current()) w->System<Navigation>().OpenCovered(scene, delay);
}

void LoadingScreen::ShowLoadingScreen() {
  if (!overlayRoot->activeSelf()) overlayRoot->SetActive(true);
}

void LoadingScreen::HideLoadingScreen() {
  if (overlayRoot->activeSelf()) overlayRoot->SetActive(false);
}

}  // namespace kudak
