#include "shell/intro_scene.h"

#include "platform/scene/scene_manager.h"
#include "platform/core/world.h"
#include "shell/audio_controller.h"

namespace kudak {

void IntroScene::Start() { StartSequence(Intro_Co()); }

Sequence IntroScene::Intro_Co() {
  if (SkeletalAnimation* m = mascot.Get()) m->object().SetActive(false);
  if (Button* b = playButton.Get()) b->object().SetActive(false);
  if (AudioController* audio = AudioController::instance.Get()) audio->PlayBGMusic(0);
  co_await Wait(0.1);
  if (SkeletalAnimation* m = mascot.Get()) {
    m->object().SetActive(true);
    TrackEntry welcome = m->SetAnimation(0, "play", false);
    co_await welcome;
  }
  co_await Wait(0.5);
  if (Button* b = playButton.Get()) {
    b->onClick.RemoveAll();
    b->onClick.Add([this] {
      // A second tap while the menu loads would start a second load.
      if (loading_) return;
      loading_ = true;
      StartSequence(MenuLoad_Co());
    });
    b->object().SetActive(true);
  }
}

Sequence IntroScene::MenuLoad_Co() {
  LoadOperation op = world().Scenes().LoadSceneAsync("Main_Menu");
  op.SetAllowSceneActivation(false);
  while (!op.isDone() && op.progress() < 0.9f) co_await NextFrame();
  op.SetAllowSceneActivation(true);
}

}  // namespace kudak
