// Three simple star timers of single classic levels, sharing their result
// keys: `score` (three stars that fall away every 10 s; "Highscore" holds
// the stars lost), `Countdown` (seconds counted up into "Highscore") and
// `CountdownScript` (a countdown from `mainTimer` kept in "Health").
// Each shows its result with the objects ThreeStar, TwoStar and OneStar.
#pragma once

#include "platform/core/component.h"

namespace kudak {

class score : public Component {
  KUDAK_COMPONENT(score)

  Ref<Object> ThreeStar, TwoStar, OneStar;
  float clock = 0;
  bool running = true;

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void Start() override;
  void Update() override;
  void StartTimer();
  void StopTimer();
  void IncrimentTime() { clock += 1; }
  void SetHighscore();
  void ClearHighscores();
  void ShowResult(int starsLost);

 private:
  int step_ = 0;  // how many of the three falls have happened
};

class Countdown : public Component {
  KUDAK_COMPONENT(Countdown)

  // Stars for a count of seconds: up to 12 three, 13 to 19 two, from 20
  // one (12 and 20, which the ranges leave out, go to the better side and
  // to one star).
  static int StarsFor(int seconds);

  Ref<Object> ThreeStar, TwoStar, OneStar;
  int count = 0;

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void Start() override;
  void StartTimer();
  void StopTimer();
  void ClearHighscores();

 private:
  Sequence Count_Co();
  SequenceHandle counting_;
};

class CountdownScript : public Component {
  KUDAK_COMPONENT(CountdownScript)

  // Stars for the seconds left: 12 or more three, 7 up to 12 two, below one.
  static int StarsFor(float remaining);

  Ref<Object> ThreeStar, TwoStar, OneStar;
  float mainTimer = 20;
  bool counting = false;

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void Start() override;
  void Update() override;
  void starttimer() { counting = true; }
  void stoptimer();

 private:
  Sequence Show_Co();
  void ShowResult(float remaining);
};

}  // namespace kudak
