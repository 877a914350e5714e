// The level timer of a classic level (component `timer`): counts the
// seconds a run takes, turns them into stars and unlocks the next level.
//
// Fields (scene configuration; keep these names, level scenes set them):
//   StarCounter   string  the level's star key ("c1" .. "c56"), int 1..3
//   StarLevel     string  the level's time key, float seconds of the last run
//   LockName      string  the next level's unlock key
//   LockNmber     int     written to LockName once this level is finished
//   Titr          Text    shows the sum of "heartsScore1" .. "heartsScore4"
//   Onestar, Twostar, Threestar, YouWin, YouLose   objects of the result
// Run time: `running` (true at creation, false for a level holding 3
// stars), `elapsed` seconds.
// Methods for scene events: StopTimer, ShowResult, SetHighscore,
// ClearHighscores.
//
// Stars: up to 55 s three, up to 75 s two, up to 120 s one; a slower run
// leaves the star key as it was. A level already holding 3 stars does not
// time itself and unlocks its successor as it starts.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/ui/text.h"

namespace kudak {

class timer : public Component {
  KUDAK_COMPONENT(timer)

  static constexpr float kThreeStarSeconds = 55;
  static constexpr float kTwoStarSeconds = 75;
  static constexpr float kOneStarSeconds = 120;
  // Stars for a run of `seconds`; 0 when the run earns none (the key stays).
  static int StarsFor(float seconds);

  std::string StarCounter;
  std::string StarLevel;
  std::string LockName;
  int LockNmber = 0;
  Ref<Text> Titr;
  Ref<Object> Onestar, Twostar, Threestar, YouWin, YouLose;
  bool running = true;
  float elapsed = 0;

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void Start() override;
  void Update() override;
  // A level left before a stopped run is finished (the back key at the win)
  // finishes it as it goes: the run was won.
  void OnDestroy() override;

  void StopTimer();
  void ShowResult();
  void SetHighscore();
  void ClearHighscores();
  // Finishing the level from the stored time: unlock and stars.
  void Finish();

 private:
  Sequence Stop_Co();
  Sequence ShowResult_Co(int stars);
  bool stopped_ = false;
  bool finished_ = false;
};

}  // namespace kudak
