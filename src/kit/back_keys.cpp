/*
 * Turns Escape presses and button calls into quitting, loading a named scene or reloading the
 * active one. For the guarded quit, Update takes the first press and starts a timed sequence,
 * which alone watches for the second; clickedBefore, shared by both, keeps a second sequence from
 * starting meanwhile.
 */
#include "kit/back_keys.h"

#include "platform/core/application.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/scene/scene_manager.h"

namespace kudak {

void ClickAgainForExit::Update() {
  if (!world().System<Input>().GetKeyDown(Key::Escape) || clickedBefore) return;
  clickedBefore = true;
  if (Object* q = quitobject.Get()) q->SetActive(true);
  StartSequence(QuitWindow_Co());
}

Sequence ClickAgainForExit::QuitWindow_Co() {
  co_await NextFrame();  // the press that opened the window does not count
  double counter = 0;
  while (counter < 3) {
    // Time is added before the key is read, so a press in the frame that takes counter from 2.99
    // to 3.01 still quits.
    counter += world().deltaTime();
    if (world().System<Input>().GetKeyDown(Key::Escape)) {
      Log::Info("Back Button pressed for the second time. EXITING.....");
      Quit();
      co_return;
    }
    co_await NextFrame();
  }
  Log::Info("Timer finished...Back Button was NOT pressed for the second time within: '3' seconds");
  if (Object* q = quitobject.Get()) q->SetActive(false);
  // Lets Update take the next press as a first one again.
  clickedBefore = false;
}

void ClickAgainForExit::Quit() { world().System<Application>().Quit(); }

void BackAndroid::Update() {
  if (world().System<Input>().GetKeyDown(Key::Escape)) Back();
}

void BackAndroid::Back() { world().System<SceneManager>().LoadScene(MySceneName); }

void exitapp::exit() { world().System<Application>().Quit(); }

void resetScene::reset() { world().System<SceneManager>().ReloadActiveScene(); }

}  // namespace kudak
