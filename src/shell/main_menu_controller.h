// The main menu: eight picture buttons that open the games, the menu
// music, a settings panel with the two sound switches, and an exit panel
// that asks before the app closes. The back key walks back through the
// panels. A pack button opens its game by name only when the preference
// store says its pack is present, and always hands the tap to the pack
// manager on the same object as well.
//
// One game opens at a time: once a tap has started one, further game taps
// are ignored until the scene changes (or, should it fail to load, until
// the cover has gone). A pack opened from storage, or right after its
// download, is shown like a built-in game: the button plays, the name is
// spoken, and the pack's scene loads under the loading overlay. The back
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
  // Claims the one game opening for `button`; false while another opens.
  bool BeginOpening(Ref<Button> button);
  // The tap's announcement, the covered load, and the release should the
  // scene not open.
  Sequence OpenGame_Co(Ref<Button> button, AudioClip audio, std::string sceneName);
  // The pack manager opened a pack of button i's game.
  void OpenStoredPackScene(int i, const std::string& scenePath);

  Ref<Button> opening_;       // the button whose game is opening
  Ref<Button> tapOpening_;    // ... claimed by the tap being handled, for its pack handler
  std::string packScene_;     // the opening game's scene in a stored pack; "" = by name
};

}  // namespace kudak
