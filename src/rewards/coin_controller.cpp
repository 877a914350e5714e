#include "rewards/coin_controller.h"

#include <cstdlib>
#include <string>

#include "platform/io/prefs.h"
#include "platform/core/world.h"

namespace kudak {

void coinController::Awake() {
  if (!Instance) Instance = this;
}

void coinController::Start() {
  auto& prefs = world().System<Prefs>();
  if (dakheli) {
    prefs.SetInt(kCoinsKey, prefs.GetInt(kCoinsKey) + howMuch);
    changecoin();
  } else {
    Show(prefs.GetInt(kCoinsKey));
    openCoinBox();
  }
}

void coinController::getCoin(int c) {
  howMuch = c;
  auto& prefs = world().System<Prefs>();
  prefs.SetInt(kCoinsKey, prefs.GetInt(kCoinsKey) + c);
  changecoin();
  gettedCoinFromGame = true;
}

void coinController::changecoin() {
  score = world().System<Prefs>().GetInt(kCoinsKey);
  scoreTimer = 0.2f;
  displayScore = Shown();
  if (score > 0) StartCountUp();
}

void coinController::openCoinBox() {
  score = world().System<Prefs>().GetInt(kCoinsKey);
  displayScore = 0;
  scoreTimer = score < 100 ? 0.002f : (score < 500 ? 0.0001f : 0.00005f);
  if (score >= 1) StartCountUp();
}

void coinController::StartCountUp() {
  // One count-up per counter: a second one would share `scoreTimer` and
  // double the pace.
  countUp_.Stop();
  countUp_ = StartSequence(ScoreUpdater());
}

Sequence coinController::ScoreUpdater() {
  for (;;) {
    if (displayScore < score) Show(++displayScore);
    co_await Wait(scoreTimer);  // a wait shorter than a frame lasts one frame
  }
}

int coinController::Shown() const {
  const Text* t = mycoin.Get();
  if (!t) return displayScore;
  char* end = nullptr;
  long v = std::strtol(t->text.c_str(), &end, 10);
  return t->text.empty() || *end != '\0' ? 0 : static_cast<int>(v);
}

void coinController::Show(int value) {
  if (Text* t = mycoin.Get()) t->text = std::to_string(value);
}

}  // namespace kudak
