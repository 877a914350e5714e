/*
 * Times a level run and turns the stored time into stars, with Prefs carrying the values between
 * the steps. Start decides whether the run is timed, Update adds frame time, and StopTimer stores
 * the total and has Finish run half a second later. ShowResult reads the star key that Finish
 * writes, so it must come after that delay to show this run's stars.
 */
#include "classic/level_timer.h"

#include "classic/show.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/io/prefs.h"

namespace kudak {

int timer::StarsFor(float seconds) {
  // NaN and infinity are ruled out before the comparisons; the limits are inclusive, so 55 gives 3
  // and 55.1 gives 2.
  if (!std::isfinite(seconds) || seconds < 0) return 0;
  if (seconds <= kThreeStarSeconds) return 3;
  if (seconds <= kTwoStarSeconds) return 2;
  if (seconds <= kOneStarSeconds) return 1;
  return 0;
}

void timer::Fields(FieldVisitor& v) {
  v("StarCounter", StarCounter);
  v("StarLevel", StarLevel);
  v("LockName", LockName);
  v("LockNmber", LockNmber);
  v("Titr", Titr);
  v("Onestar", Onestar);
  v("Twostar", Twostar);
  v("Threestar", Threestar);
  v("YouWin", YouWin);
  v("YouLose", YouLose);
  v("running", running);
  v("elapsed", elapsed);
}

void timer::Methods(MethodVisitor& m) {
  m("StopTimer", [this] { StopTimer(); });
  m("ShowResult", [this] { ShowResult(); });
  m("SetHighscore", [this] { SetHighscore(); });
  m("ClearHighscores", [this] { ClearHighscores(); });
}

void timer::Start() {
  Prefs& prefs = world().System<Prefs>();
  if (prefs.GetInt(StarCounter) == 3) {
    running = false;
    Log::Info("qabln 3 setare gerefte");
    prefs.SetInt(StarCounter, 3);
    if (!LockName.empty()) prefs.SetInt(LockName, LockNmber);
  } else if (!StarLevel.empty()) {
    // With the old time gone, Finish awards stars only from a time stored since this start.
    prefs.DeleteKey(StarLevel);
  }
  elapsed = 0;
}

void timer::Update() {
  if (!running) return;
  elapsed += world().deltaTime();
  Log::Debug("timer " + std::to_string(elapsed));
}

void timer::StopTimer() {
  // A second stop (two fingers on the last piece) must not time the run again.
  if (stopped_) return;
  stopped_ = true;
  Log::Info("timer stop");
  // Kept from before the clear: a level that was not timed has elapsed 0, which must not overwrite
  // its stored time.
  const bool wasRunning = running;
  running = false;
  if (wasRunning) SetHighscore();
  StartSequence(Stop_Co());
}

Sequence timer::Stop_Co() {
  co_await Wait(0.5);
  Finish();
}

void timer::OnDestroy() {
  // Covers a level destroyed during the 0.5 s wait; finished_ keeps a normal ending from being
  // finished twice.
  if (stopped_ && !finished_) Finish();
}

void timer::Finish() {
  finished_ = true;
  Prefs& prefs = world().System<Prefs>();
  if (!LockName.empty()) prefs.SetInt(LockName, LockNmber);
  // A level holding 3 stars was not timed: it keeps them.
  if (!prefs.HasKey(StarLevel)) return;
  const int stars = StarsFor(prefs.GetFloat(StarLevel));
  if (stars > 0 && !StarCounter.empty()) prefs.SetInt(StarCounter, stars);
}

void timer::ShowResult() {
  Prefs& prefs = world().System<Prefs>();
  int hearts = 0;
  for (int i = 1; i <= 4; ++i) hearts += prefs.GetInt("heartsScore" + std::to_string(i));
  if (Text* t = Titr.Get()) t->text = std::to_string(hearts);
  const int stars = prefs.GetInt(StarCounter);
  if (stars >= 1 && stars <= 3) {
    SetShown(YouWin, true);
    SetShown(YouLose, false);
    StartSequence(ShowResult_Co(stars));
  } else {
    SetShown(YouWin, false);
    SetShown(YouLose, true);
  }
}

Sequence timer::ShowResult_Co(int stars) {
  // The waits add up: the stars appear at 3 s, 3.2 s and 3.6 s, stopping at the number earned.
  co_await Wait(3);
  SetShown(Onestar, true);
  if (stars < 2) co_return;
  co_await Wait(0.2);
  SetShown(Twostar, true);
  if (stars < 3) co_return;
  co_await Wait(0.4);
  SetShown(Threestar, true);
}

void timer::SetHighscore() {
  if (!StarLevel.empty()) world().System<Prefs>().SetFloat(StarLevel, elapsed);
}

void timer::ClearHighscores() {
  if (!StarLevel.empty()) world().System<Prefs>().DeleteKey(StarLevel);
}

}  // namespace kudak
