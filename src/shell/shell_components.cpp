/*
 * Hands the component types of the shell and of the rewards, one by one, to the registry that the
 * caller owns.
 */
#include "shell/shell_components.h"

#include "platform/core/component_registry.h"
#include "rewards/coin_controller.h"
#include "rewards/daily_reward.h"
#include "rewards/leader_board_manager.h"
#include "rewards/parents_area.h"
#include "rewards/time_manager.h"
#include "shell/audio_controller.h"
#include "shell/back_keys.h"
#include "shell/fading_screen.h"
#include "shell/game_controller.h"
#include "shell/intro_scene.h"
#include "shell/loading_screen.h"
#include "shell/main_menu_controller.h"
#include "shell/parental_gate.h"
#include "shell/scene_effects.h"
#include "shell/scene_loader.h"
#include "shell/toggle_controller.h"
#include "shell/keep_alive.h"
#include "shell/my_touch_manager.h"
#include "shell/screen_helpers.h"

namespace kudak {

// The component header is included above because this file's own header only forward-declares
// ComponentRegistry. SceneController is not in the list: it is a shared base without a
// KUDAK_COMPONENT line of its own. Its back-key poll is not listed either, being a world system
// that Awake reaches through the world instead of a component placed on an object.
void RegisterShellComponents(ComponentRegistry& r) {
  r.Register<GameController>();
  r.Register<AudioController>();
  r.Register<FadingScreen>();
  r.Register<LoadingScreen>();
  r.Register<IntroScene>();
  r.Register<Character>();
  r.Register<AutoDestroyPartSys>();
  r.Register<SceneLoader>();
  r.Register<ToggleController>();
  r.Register<MainMenuController>();
  r.Register<coinController>();
  r.Register<TimeManager>();
  r.Register<DailyReward>();
  r.Register<leaderBoardManager>();
  r.Register<ParentalGate>();
  r.Register<ParentsArea>();
  r.Register<MyTouchManager>();
  r.Register<DifferentAspectRatio>();
  r.Register<SpriteText>();
  r.Register<Openurl>();
  r.Register<opensite>();
  r.Register<ClickAgainForExit>();
  r.Register<BackAndroid>();
  r.Register<exitapp>();
  r.Register<resetScene>();
  r.Register<General>();
  r.Register<DontDestroy>();
}

}  // namespace kudak
