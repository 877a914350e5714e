// The main menu: eight picture buttons that open the games, the menu
// music, a settings panel with the two sound switches, and an exit panel
// that asks before the app closes. The back key walks back through the
// panels. A pack button opens its game by name only when the preference
// store says its pack is present, and always hands the tap to the pack
// manager on the same object as well.
//
// One game opens at a time: once a tap has started one, further game taps
// are ignored until the scene changes (or, should it fail to load, until
// the cover has gone). The pack manager only reports that a pack's scene
// is ready (from storage or right after its download); the menu alone
// announces and covers, so a pack's game is shown like a built-in one: the
// button plays, the name is spoken, and the scene loads under the loading
// overlay. The back
// key and the download panel's close button end a download and return to
// the menu.
#pragma once

#include <array>
#include <string>

#include "platform/core/action.h"
#include "platform/scene/asset.h"
#include "platform/core/component.h"
#include "platform/ui/button.h"
#include "kit/scene_controller.h"
#include "shell/toggle_controller.h"

namespace kudak {

class AssetBundleManager;

class MainMenuController : public SceneController {
  KUDAK_COMPONENT(MainMenuController)

  inline static Ref<MainMenuController> Instance;

  Ref<Button> button_0, button_1, button_2, button_3, button_4, button_5, button_6, button_7;
  AudioClip button_0_Audio, button_1_Audio, button_2_Audio, button_3_Audio, button_4_Audio, button_5_Audio,
      button_6_Audio, button_7_Audio;
  Ref<Object> settingsPanel, exitPanel;
  Ref<ToggleController> sfxToggleButton, bgxToggleButton;
  Ref<Button> exitPanel_YesButton, exitPanel_NoButton;

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void Awake() override;
  void Start() override;

  void OpenSettingsPanel();
  void HideSettingsPanel();
  void OpenExitPanel();
  void HideExitPanel();
  void HideDownloadPanel();
  void BackButton() { BackButtonPressed(); }
  void PlayClickSound();
  void SetButton(Ref<Button> button, const std::string& sceneName, int buttonID, AudioClip audio);
  Sequence AnimateButtonThenInvoke(Ref<Button> button, AudioClip audio, Action onComplete);

  // Button i, its spoken name, the key it tests ("" = always open) and its scene.
  Ref<Button>& ButtonAt(int i);
  AudioClip& AudioAt(int i);
  static const char* SceneOf(int i);

 private:
  AssetBundleManager* PackManager();
  // The button of pack `pack` of the menu's table, else empty.
  Ref<Button> PackButton(int pack);
  // Claims the one game opening for `button`, to open `scene`; false while
  // another opens.
  bool BeginOpening(Ref<Button> button, const std::string& scene);
  // The opening's announcement, the covered load of its scene, and the
  // release should the scene not open.
  Sequence OpenGame_Co(Ref<Button> button, AudioClip audio);
  // A scene of pack i can be loaded: the opening of its button loads it,
  // or it is announced now.
  void OnPackSceneReady(int i, const std::string& scenePath);

  // The game being opened: its button and the scene its cover loads (a
  // pack's scene once the pack manager has reported it ready).
  struct Opening {
    Ref<Button> button;
    std::string scene;
  };
  Opening opening_;
  Subscriptions packReady_;
  // Per button: its game is fetched as a pack although the desktop holds it
  // built in (the app's content has not its scene: the browser build's).
  std::array<bool, 8> appPack_{};
  bool IsPackButton(int i) const;
  int PackOn(int button) const;
  int ButtonOfPack(int pack) const;
};

}  // namespace kudak
