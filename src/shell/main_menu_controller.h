// The main menu: eight picture buttons that open the games, the menu
// music, a settings panel with the two sound switches, and an exit panel
// that asks before the app closes. The back key walks back through the
// panels. A pack button opens its game by name only when the preference
// store says its pack is present, and always hands the tap to the pack
// manager on the same object as well.
#pragma once

#include <array>
#include <string>

#include "platform/core/action.h"
#include "platform/scene/asset.h"
#include "platform/core/component.h"
#include "platform/ui/button.h"
#include "shell/scene_controller.h"
#include "shell/toggle_controller.h"

namespace kudak {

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
  void BackButton() { BackButtonPressed(); }
  void PlayClickSound();
  void SetButton(Ref<Button> button, const std::string& sceneName, int buttonID, AudioClip audio);
  Sequence AnimateButtonThenInvoke(Ref<Button> button, AudioClip audio, Action onComplete);

  // Button i, its spoken name, the key it tests ("" = always open) and its scene.
  Ref<Button>& ButtonAt(int i);
  AudioClip& AudioAt(int i);
  static const char* SceneOf(int i);
};

}  // namespace kudak
