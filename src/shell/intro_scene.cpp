#include "shell/intro_scene.h"

#include "platform/scene/scene_manager.h"
#include "platform/core/world.h"
#include "platform/core/log.h"
#include "platform/io/prefs.h"
#include "kit/audio_controller.h"
#include "shell/way_on.h"

namespace kudak {

void IntroScene::Start() {
  // A new run of the app: the classic hub greets the child again on its
  // first visit. The classic world's own start-up does the same, but the
  // menu leads into the hub without it.
  world().System<Prefs>().SetInt("Issayhello", 0);
  StartSequence(Intro_Co());
}

Sequence IntroScene::Intro_Co() {
  mascot->object().SetActive(false);
  playButton->object().SetActive(false);
  if (AudioController* audio = AudioController::instance.Get()) audio->PlayBGMusic(0);
  co_await Wait(0.1);
  mascot->object().SetActive(true);
  TrackEntry welcome = mascot->SetAnimation(0, "play", false);
  // Under a hidden parent the animation never plays, so never ends.
  if (mascot->object().activeInHierarchy()) co_await welcome;
  else Log::Error("Intro: the mascot " + mascot->object().Path() + " is under a hidden parent; no welcome");
  co_await Wait(0.5);
  playButton->onClick.RemoveAll();
  playButton->onClick.Add([this] {
    // A second tap while the menu loads would start a second load.
    if (loading_) return;
    loading_ = true;
    StartSequence(MenuLoad_Co());
  });
  playButton->object().SetActive(true);
  // A button no finger can reach would leave the child here for good: the
  // menu opens by itself instead.
  if (!CheckWayOn(*playButton, "Intro", "play button")) {
    Log::Error("Intro: opening Main_Menu without the play button");
    loading_ = true;
    StartSequence(MenuLoad_Co());
  }
}

Sequence IntroScene::MenuLoad_Co() {
  LoadOperation op = world().System<SceneManager>().LoadSceneAsync("Main_Menu");
  op.SetAllowSceneActivation(false);
  while (!op.isDone() && op.progress() < 0.9f) co_await NextFrame();
  op.SetAllowSceneActivation(true);
  co_await op;
  // Still here: the menu did not load (logged); the button stays live for
  // another try instead of ignoring every tap from now on.
  loading_ = false;
}

}  // namespace kudak
