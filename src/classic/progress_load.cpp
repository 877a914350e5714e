/*
 * Changes scenes from a sequence, either after a plain delay or through a background load polled
 * once per frame until it is done.
 */
#include "classic/progress_load.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/slider.h"

namespace kudak {

// A progress of 0.45 fills half the bar; 0.9 and above fill it completely.
float LoadProgressToBar(float progress) { return std::clamp(progress / 0.9f, 0.0f, 1.0f); }

Sequence LoadAfter_Co(World& world, std::string scene, double seconds) {
  co_await Wait(seconds);
  world.System<SceneManager>().LoadScene(scene);
}

Sequence LoadWithProgress_Co(World& world, std::string scene, Ref<Object> loadingScreen, Ref<Slider> slider) {
  LoadOperation op = world.System<SceneManager>().LoadSceneAsync(scene);
  if (Object* panel = loadingScreen.Get()) panel->SetActive(true);
  while (!op.isDone()) {
    // The slider is looked up again on every pass because it may vanish between frames.
    if (Slider* s = slider.Get()) s->value = LoadProgressToBar(op.progress());
    co_await NextFrame();
  }
  // Failure is tested only once the load is done.
  if (op.failed()) {
    Log::Warning("classic: cannot open scene \"" + scene + "\"; staying here");
    if (Object* panel = loadingScreen.Get()) panel->SetActive(false);
    co_return;
  }
  if (Slider* s = slider.Get()) s->value = 1;
}

}  // namespace kudak
