/*
 * Keeps the stored coin total and counts the number on screen up to it. A credit is stored at once
 * and then counted from the number already shown, while opening the box counts from zero. The
 * count-up works on a copy of the total in `score`, so a later store shows only after another
 * changecoin or openCoinBox.
 */
#include "rewards/coin_controller.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/io/prefs.h"
#include "platform/core/world.h"

namespace kudak {

int coinController::ClampCoins(int64_t coins) {
  // The clamp comes before the narrowing cast, so the value always fits an int: 1000004 becomes
  // 999999 and -3 becomes 0.
  return static_cast<int>(std::clamp<int64_t>(coins, 0, kMaxCoins));
}

int coinController::StoredCoins(World& world) { return ClampCoins(world.System<Prefs>().GetInt(kCoinsKey)); }

void coinController::StoreCoins(World& world, int64_t coins) {
  world.System<Prefs>().SetInt(kCoinsKey, ClampCoins(coins));
}

void coinController::Awake() {
  if (!Instance) Instance = this;
}

void coinController::Start() {
  if (dakheli) {
    StoreCoins(world(), int64_t{StoredCoins(world())} + howMuch);
    changecoin();
  } else {
    Show(StoredCoins(world()));
    openCoinBox();
  }
}

void coinController::getCoin(int c) {
  howMuch = c;
  StoreCoins(world(), int64_t{StoredCoins(world())} + c);
  changecoin();
  gettedCoinFromGame = true;
}

void coinController::changecoin() {
  score = StoredCoins(world());
  scoreTimer = 0.2f;
  displayScore = Shown();
  if (score > 0) StartCountUp();
}

void coinController::openCoinBox() {
  score = StoredCoins(world());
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
  long long v = std::strtoll(t->text.c_str(), &end, 10);
  // The whole text must be a number: "12" gives 12, but "12a" leaves `end` on the "a" and gives 0,
  // as empty text does.
  return t->text.empty() || *end != '\0' ? 0 : ClampCoins(v);
}

void coinController::Show(int value) {
  if (Text* t = mycoin.Get()) t->text = std::to_string(value);
}

}  // namespace kudak
