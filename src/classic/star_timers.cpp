/*
 * Times a level in three ways and shows the outcome with up to three stars. `score` adds up frame
 * time and drops a star at 10, 20 and 30 seconds; `Countdown` counts whole seconds in a sequence;
 * `CountdownScript` subtracts frame time from mainTimer. Each Start shows stars from the value
 * stored earlier. `score` and `Countdown` share one key but store different things in it, so the
 * value makes sense only to the kind that wrote it.
 */
#include "classic/star_timers.h"

#include <cmath>

#include "classic/show.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/io/prefs.h"

namespace kudak {

namespace {

constexpr const char* kHighscore = "Highscore";
constexpr const char* kHealth = "Health";

// Stars add up: 2 switches on both `two` and `one`. Nothing is switched off here, so a star not
// earned keeps the state it had.
void ShowStars(int stars, const Ref<Object>& three, const Ref<Object>& two, const Ref<Object>& one) {
  if (stars >= 3) SetShown(three, true);
  if (stars >= 2) SetShown(two, true);
  if (stars >= 1) SetShown(one, true);
}

}  // namespace

// --- score

void score::Fields(FieldVisitor& v) {
  v("ThreeStar", ThreeStar);
  v("TwoStar", TwoStar);
  v("OneStar", OneStar);
  v("clock", clock);
  v("running", running);
}

void score::Methods(MethodVisitor& m) {
  m("StartTimer", [this] { StartTimer(); });
  m("StopTimer", [this] { StopTimer(); });
  m("IncrimentTime", [this] { IncrimentTime(); });
  m("SetHighscore", [this] { SetHighscore(); });
  m("ClearHighscores", [this] { ClearHighscores(); });
}

void score::Start() {
  Prefs& prefs = world().System<Prefs>();
  if (prefs.HasKey(kHighscore)) ShowResult(static_cast<int>(prefs.GetFloat(kHighscore)));
}

void score::Update() {
  if (!running) return;
  clock += world().deltaTime();
  Prefs& prefs = world().System<Prefs>();
  const float falls[3] = {10, 20, 30};
  const Ref<Object>* stars[3] = {&ThreeStar, &TwoStar, &OneStar};
  // At most one star falls per frame: if clock jumps from 0 to 25, the second falls on the next
  // frame.
  if (step_ < 3 && clock >= falls[step_]) {
    SetShown(*stars[step_], false);
    ++step_;
    // Stored at each fall, so a level left halfway still has its lost stars on record.
    prefs.SetFloat(kHighscore, static_cast<float>(step_));
    if (step_ == 3) running = false;
  }
}

void score::StartTimer() {
  clock = 0;
  Log::Info("start timer");
}

void score::StopTimer() {
  running = false;
  ShowResult(step_);
}

void score::SetHighscore() { world().System<Prefs>().SetFloat(kHighscore, clock); }
void score::ClearHighscores() { world().System<Prefs>().DeleteKey(kHighscore); }

// 2 hides ThreeStar and TwoStar and leaves OneStar; a value outside 1 to 3 shows all three.
void score::ShowResult(int starsLost) {
  SetShown(ThreeStar, !(starsLost >= 1 && starsLost <= 3));
  SetShown(TwoStar, !(starsLost >= 2 && starsLost <= 3));
  SetShown(OneStar, starsLost != 3);
}

// --- Countdown

int Countdown::StarsFor(int seconds) {
  if (seconds <= 12) return 3;
  if (seconds <= 19) return 2;
  return 1;
}

void Countdown::Fields(FieldVisitor& v) {
  v("ThreeStar", ThreeStar);
  v("TwoStar", TwoStar);
  v("OneStar", OneStar);
  v("count", count);
}

void Countdown::Methods(MethodVisitor& m) {
  m("StartTimer", [this] { StartTimer(); });
  m("StopTimer", [this] { StopTimer(); });
  m("ClearHighscores", [this] { ClearHighscores(); });
}

void Countdown::Start() {
  Prefs& prefs = world().System<Prefs>();
  // Without the key check, a count read as 0 would show three stars before any run.
  if (prefs.HasKey(kHighscore)) ShowStars(StarsFor(prefs.GetInt(kHighscore)), ThreeStar, TwoStar, OneStar);
}

void Countdown::StartTimer() {
  count = 0;
  // An earlier count left running would go on beside the new one, and together they would add two
  // a second.
  counting_.Stop();
  counting_ = StartSequence(Count_Co());
}

Sequence Countdown::Count_Co() {
  while (true) {
    co_await Wait(1);
    // Only whole seconds count: stopped after 12.9 seconds, count is 12 and still earns three
    // stars.
    ++count;
  }
}

void Countdown::StopTimer() {
  counting_.Stop();
  world().System<Prefs>().SetInt(kHighscore, count);
}

void Countdown::ClearHighscores() { world().System<Prefs>().DeleteKey(kHighscore); }

// --- CountdownScript

int CountdownScript::StarsFor(float remaining) {
  if (remaining >= 12) return 3;
  if (remaining >= 7) return 2;
  return 1;
}

void CountdownScript::Fields(FieldVisitor& v) {
  v("ThreeStar", ThreeStar);
  v("TwoStar", TwoStar);
  v("OneStar", OneStar);
  v("mainTimer", mainTimer);
  v("counting", counting);
}

void CountdownScript::Methods(MethodVisitor& m) {
  m("starttimer", [this] { starttimer(); });
  m("stoptimer", [this] { stoptimer(); });
}

void CountdownScript::Start() {
  float health = world().System<Prefs>().GetFloat(kHealth);
  // A stored value no countdown can leave (a huge or negative "Health")
  // is read as a fresh countdown.
  if (!std::isfinite(health) || health < 0 || health > mainTimer) {
    Log::Warning("classic: \"Health\" holds " + std::to_string(health) + "; read as " + std::to_string(mainTimer));
    health = mainTimer;
  }
  ShowResult(health);
}

void CountdownScript::Update() {
  if (!counting) return;
  const float before = mainTimer;
  mainTimer -= world().deltaTime();
  Log::Debug("dare mishmore");
  if (mainTimer <= 0) {
    // A value below zero would be stored and later rejected by Start, which reads it as a fresh
    // countdown.
    mainTimer = 0;
    counting = false;
  }
  // Every write reaches the disk, so the countdown is kept once a second
  // and when it ends, not every frame.
  if (!counting || std::floor(before) != std::floor(mainTimer)) world().System<Prefs>().SetFloat(kHealth, mainTimer);
}

void CountdownScript::stoptimer() {
  counting = false;
  // The last value stored by Update can be almost a second old.
  world().System<Prefs>().SetFloat(kHealth, mainTimer);
  StartSequence(Show_Co());
}

Sequence CountdownScript::Show_Co() {
  co_await Wait(1);
  // The run just stopped, not the one before it.
  ShowResult(mainTimer);
}

void CountdownScript::ShowResult(float remaining) {
  const int stars = StarsFor(remaining);
  Log::Info("get " + std::to_string(stars) + " star");
  ShowStars(stars, ThreeStar, TwoStar, OneStar);
}

}  // namespace kudak
