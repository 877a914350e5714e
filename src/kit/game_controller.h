// The settings controller of the running app: loads the saved settings
// once, when its scene starts or at the first question before that (the
// audio service may start first), hands the two sound switches out, and
// rewrites the settings file after every change. It also carries the
// start-up scene's flag that puts the drag-and-drop games into tutorial
// mode.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "kit/saved_data.h"

namespace kudak {

class GameController : public Component {
  KUDAK_COMPONENT(GameController)

  inline static Ref<GameController> Instance;

  SavedData savedData;
  bool tutorialIsPlaying = false;

  void Fields(FieldVisitor& v) override {
    v("savedData", savedData);
    v("tutorialIsPlaying", tutorialIsPlaying);
  }
  void Awake() override;
  void Start() override;

  bool GetBGMusic() { return Loaded().isBGMusicOn; }
  bool GetSFXMusic() { return Loaded().isMusicSFXOn; }
  void SetBGMusic(bool isOn);
  void SetSFXMusic(bool isOn);
  void TutorialShowed();
  bool IsTutorialShowed() { return Loaded().tutorialShowed; }

  void LoadSavedData();
  void SaveData();
  std::string FilePath() const;

 private:
  SavedData& Loaded();
  bool isDuplicate_ = false;
  bool loaded_ = false;
};

}  // namespace kudak
