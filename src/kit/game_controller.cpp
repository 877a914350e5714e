/*
 * Holds the saved settings in memory and mirrors them to one file. Reading is lazy: Start or an
 * earlier call to Loaded triggers it, so other components need not wait for Start. Each setter
 * changes the record, saves it, and the two audio setters then tell the audio controller if one
 * exists. An instance that fails to claim the shared slot does not load the file.
 */
#include "kit/game_controller.h"

#include "platform/io/files.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "kit/service_instance.h"
#include "kit/audio_controller.h"

namespace kudak {

void GameController::Awake() { isDuplicate_ = !ClaimServiceInstance(Instance, *this); }

void GameController::Start() {
  if (!isDuplicate_) Loaded();
}

SavedData& GameController::Loaded() {
  if (!loaded_ && !isDuplicate_) LoadSavedData();
  return savedData;
}

std::string GameController::FilePath() const {
  const std::string& dir = world().config().dataDir;
  // Without a data directory the path is empty, and the settings last only as long as this object.
  return dir.empty() ? std::string() : Files::Join(dir, "SavedData.dat");
}

void GameController::LoadSavedData() {
  // Set before reading, so a failed read is not tried again by later calls.
  loaded_ = true;
  const std::string path = FilePath();
  if (!path.empty() && Files::Exists(path)) {
    auto bytes = Files::Read(path);
    auto decoded = bytes ? DecodeSavedData(*bytes) : std::nullopt;
    if (decoded) {
      savedData = *decoded;
      return;
    }
    Log::Warning("the saved settings could not be read; using the defaults");
  } else {
    Log::Info("No data available.");
  }
  // Reached when the file is absent or unreadable; either way the defaults are written out at
  // once.
  savedData = SavedData{};
  SaveData();
}

void GameController::SaveData() {
  const std::string path = FilePath();
  if (path.empty()) return;
  // Written whole to a temporary file and renamed, so a crash mid-save never
  // leaves a damaged settings file; on failure the record in memory keeps
  // the new values and the next save writes them.
  auto bytes = EncodeSavedData(savedData);
  if (!Files::WriteAtomic(path, bytes)) Log::Error("the settings could not be saved");
}

void GameController::SetBGMusic(bool isOn) {
  // Going through Loaded reads the file before the change; a load afterwards would overwrite the
  // new value.
  Loaded().isBGMusicOn = isOn;
  SaveData();
  if (AudioController* a = AudioController::instance.Get()) a->UpdateBGAudio(isOn);
}

void GameController::SetSFXMusic(bool isOn) {
  Loaded().isMusicSFXOn = isOn;
  SaveData();
  if (AudioController* a = AudioController::instance.Get()) a->UpdateSfxAudio(isOn);
}

void GameController::TutorialShowed() {
  Loaded().tutorialShowed = true;
  SaveData();
}

}  // namespace kudak
