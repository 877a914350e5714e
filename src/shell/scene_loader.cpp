/*
 * The key latches loadScene, so Load_Co starts once; Update then keeps fading the text while that
 * sequence waits and loads.
 */
#include "shell/scene_loader.h"

#include <cmath>

#include "platform/core/input.h"
#include "platform/scene/scene_manager.h"
#include "platform/core/world.h"

namespace kudak {

void SceneLoader::Update() {
  if (!loadScene && world().System<Input>().GetDevelopmentKeyUp(Key::Space)) {
    loadScene = true;
    // Stored reversed and shaped for right-to-left display: "please wait a few moments".
    if (Text* t = loadingText.Get()) t->text = "... ﺪﯿﻧﺎﻤﺑ ﺮﻈﺘﻨﻣ ﻪﻈﺤﻟ ﺪﻨﭼ ًﺎﻔﻄﻟ";
    StartSequence(Load_Co());
  }
  if (loadScene) {
    if (Text* t = loadingText.Get()) {
      // A triangle wave over two seconds: 0.5 s gives alpha 0.5, 1 s gives 1, and 1.5 s gives 2 -
      // 1.5 = 0.5.
      double phase = std::fmod(world().time(), 2.0);
      t->color.a = static_cast<float>(phase < 1 ? phase : 2 - phase);
    }
  }
}

Sequence SceneLoader::Load_Co() {
  co_await Wait(3);
  LoadOperation op = world().System<SceneManager>().LoadSceneAsync(scene);
  while (!op.isDone()) co_await NextFrame();
}

}  // namespace kudak
