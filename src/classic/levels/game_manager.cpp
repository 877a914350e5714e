/*
 * Tells a timed story whose schedule depends on how many numbers the scene has. Start picks a row
 * of the time tables and queues the opening; after that Update watches Counter, which is raised
 * from outside, and queues the placing, eating and win steps. After turns a delay and a method
 * into a sequence of its own, so the order of steps rests on the table times and not on one step
 * waiting for another. Name and Slot let a scene leave list entries out.
 */
#include "classic/levels/game_manager.h"

#include "classic/level_end.h"
#include "classic/levels/drag_main.h"
#include "classic/levels/level_bits.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/io/prefs.h"

namespace kudak {

using classic::PlayAnim;
using classic::PlayState;
using classic::SetHitAreas;
using classic::SetStateAnimOn;
using classic::Show;

namespace {

// When each step of the opening runs, by t: the numbers' jumps, the
// monkey and the opening state.
struct OpeningTimes {
  std::vector<double> jumps;
  double monkey, opening;
};
// Rows are chosen by t, one less than the count. Three numbers give t 2: jumps at 1, 2.5 and 4
// seconds, the monkey at 5.5, the opening at 7. Each row holds t + 1 jumps.
const OpeningTimes kOpening[4] = {
    {{0.5}, 2, 3}, {{1, 2.5}, 4, 5}, {{1, 2.5, 4}, 5.5, 7}, {{1, 2.5, 4, 5.5}, 7, 8}};

// After all numbers are placed: the after-placing jumps, and for t > 0
// the one open eye and the march.
struct PlacedTimes {
  double jumps, oneEye, march;
};
// A negative time means the step is not scheduled, as for a single number, which has no march.
const PlacedTimes kPlaced[4] = {{1, -1, -1}, {1, 7.5, 9}, {1, 8.5, 10}, {1, 9.5, 11}};

// The after-placing jumps themselves (from the step above) and the big
// number; for t 0 the eyes come at 3.
struct JumpTimes {
  std::vector<double> jumps;
  double bigNumber;
};
// These times start at AfterPlacing, itself 1 second after the last placing. For two numbers the
// big number comes at 1 + 4 = 5 seconds, ahead of the open eye at 7.5.
const JumpTimes kAfterPlacing[4] = {{{0}, 2}, {{1, 2.5}, 4}, {{1, 2.5, 4}, 6}, {{1, 2.5, 4, 5.5}, 7.5}};

}  // namespace

void GameManager::Fields(FieldVisitor& v) {
  v("SpineNumbers", SpineNumbers);
  v("t", t);
  v("monkey", monkey);
  v("eyes", eyes);
  v("snors", snors);
  v("targets", targets);
  v("myAnim", myAnim);
  v("animationName", animationName);
  v("AnimTime", AnimTime);
  v("NumberOfEye", NumberOfEye);
  v("Counter", Counter);
  v("onWin", onWin);
}

void GameManager::Methods(MethodVisitor& m) {
  m("Snore", [this] { Snore(); });
}

std::string GameManager::Name(size_t i) const { return i < animationName.size() ? animationName[i] : std::string(); }

Ref<Object> GameManager::Slot(const std::vector<Ref<Object>>& list, size_t i) const {
  // The empty reference is skipped by the helpers, so a short list drops a step and does not read
  // past its end.
  return i < list.size() ? list[i] : Ref<Object>();
}

void GameManager::UseJumpPair(size_t first) {
  jumpFirst = Name(first);
  jumpSecond = Name(first + 1);
}

Sequence GameManager::After_Co(double seconds, void (GameManager::*step)()) {
  co_await Wait(seconds);
  (this->*step)();
}

void GameManager::After(double seconds, void (GameManager::*step)()) {
  // A delay of zero runs the step inside this call, before After returns; the single number's
  // second jump uses this.
  if (seconds <= 0) {
    (this->*step)();
    return;
  }
  StartSequence(After_Co(seconds, step));
}

void GameManager::Start() {
  // The scene may store a shorter list, yet Update and Win_Co index up to 3.
  if (Counter.size() < 4) Counter.resize(4, 0);
  // Replaces any t read from the scene, so it always matches the list.
  t = NumberCount() - 1;
  for (const auto& n : SpineNumbers) SetHitAreas(n, false);
  if (t < 0 || t > 3) {
    Log::Warning("GameManager: " + std::to_string(NumberCount()) + " numbers; the story needs 1 to 4");
    // Leaves started_ false, which keeps Update from indexing the tables with a t outside 0 to 3.
    return;
  }
  started_ = true;
  UseJumpPair(5);
  // After takes methods without arguments, so each number has its own wrapper around Jump.
  void (GameManager::*jumps[4])() = {&GameManager::Jump1, &GameManager::Jump2, &GameManager::Jump3,
                                     &GameManager::Jump4};
  const OpeningTimes& o = kOpening[t];
  for (size_t k = 0; k < o.jumps.size(); ++k) After(o.jumps[k], jumps[k]);
  After(o.monkey, &GameManager::Monkey);
  After(o.opening, &GameManager::Opening);
}

void GameManager::Update() {
  if (!started_) return;
  if (Counter[0] == NumberCount()) {
    // Moving past the goal makes this fire once: with three numbers the counter goes from 3 to 4.
    ++Counter[0];
    const PlacedTimes& p = kPlaced[t];
    After(p.jumps, &GameManager::AfterPlacing);
    if (p.oneEye >= 0) After(p.oneEye, &GameManager::OneEye);
    if (p.march >= 0) After(p.march, &GameManager::March);
  }
  // Repeats each frame while the count stays at 1, so the first tap keeps the snoring hidden until
  // the next.
  if (Counter[1] == 1) {
    for (size_t k = 0; k < 3; ++k) Show(Slot(snors, k), false);
    SetStateAnimOn(Slot(myAnim, 0), false);
  }
  if (Counter[1] == NumberOfEye) {
    ++Counter[1];
    Win();
  }
  if (Counter[2] == 3) {
    Counter[2] = 4;
    After(1.5, &GameManager::Eating);
  }
}

Sequence GameManager::Jump_Co(int k) {
  Ref<Object> n = Slot(SpineNumbers, static_cast<size_t>(k - 1));
  // Copied before the wait, because UseJumpPair may change the shared pair while this jump is
  // still running.
  const std::string second = jumpSecond;
  PlayAnim(n, jumpFirst);
  if (n)
    if (auto* d = n->GetComponent<DragMain>()) classic::PlaySound(d->yesss);
  co_await Wait(1);
  PlayAnim(n, second);
}

void GameManager::Jump(int k) { StartSequence(Jump_Co(k)); }

void GameManager::Monkey() {
  Show(Slot(monkey, static_cast<size_t>(world().random().Range(0, 4))), true);
  for (const auto& n : SpineNumbers) PlayAnim(n, "idle");
}

Sequence GameManager::Opening_Co() {
  PlayState(Slot(myAnim, 0), Name(0));
  co_await Wait(1);
  // The monkey picked at random is not remembered, so all of them are hidden.
  for (const auto& m : monkey) Show(m, false);
  SetStateAnimOn(Slot(myAnim, 0), false);
  // Dragging becomes possible only here, 1 second after the opening starts.
  for (const auto& n : SpineNumbers) SetHitAreas(n, true);
}

void GameManager::Opening() { StartSequence(Opening_Co()); }

void GameManager::AfterPlacing() {
  UseJumpPair(7);
  void (GameManager::*jumps[4])() = {&GameManager::Jump1, &GameManager::Jump2, &GameManager::Jump3,
                                     &GameManager::Jump4};
  const JumpTimes& j = kAfterPlacing[t];
  for (size_t k = 0; k < j.jumps.size(); ++k) After(j.jumps[k], jumps[k]);
  After(j.bigNumber, &GameManager::BigNumber);
  // A single number has no eating episode, which is where the eyes appear in the longer stories.
  if (t == 0) After(3, &GameManager::ShowEyes);
}

void GameManager::BigNumber() {
  // Opening_Co switched this animation off, so it goes on again before the state is played.
  SetStateAnimOn(Slot(myAnim, 0), true);
  PlayState(Slot(myAnim, 0), Name(1));
  if (t == 0) Snore();
}

void GameManager::Snore() {
  PlayState(Slot(myAnim, 0), Name(3));
  Show(Slot(snors, static_cast<size_t>(world().random().Range(0, 3))), true);
}

void GameManager::ShowEyes() {
  for (const auto& e : eyes) Show(e, true);
}

void GameManager::OneEye() {
  // t is also the index of the last number, the one that Eating_Co shows again after the march.
  PlayAnim(Slot(SpineNumbers, static_cast<size_t>(t)), "oneeye");
  for (size_t k = 0; k < 3; ++k) Show(Slot(targets, k), false);
}

Sequence GameManager::March_Co() {
  PlayAnim(Slot(myAnim, 1), "play");
  classic::PlaySound(Slot(myAnim, 1));
  co_await Wait(2);
  for (const auto& n : SpineNumbers) Show(n, false);
  Show(Slot(myAnim, 2), true);
  co_await Wait(2);
  Show(Slot(myAnim, 1), false);
  SetStateAnimOn(Slot(myAnim, 2), false);
  SetStateAnimOn(Slot(myAnim, 8), false);
  // Brings back the places that OneEye hid.
  for (size_t k = 0; k < 3; ++k) Show(Slot(targets, k), true);
}

void GameManager::March() { StartSequence(March_Co()); }

Sequence GameManager::Eating_Co() {
  Show(Slot(myAnim, 9), false);
  SetStateAnimOn(Slot(myAnim, 8), true);
  PlayAnim(Slot(myAnim, 7), "eat");
  PlayState(Slot(myAnim, 8), Name(4));
  classic::PlaySound(Slot(snors, 4));
  co_await Wait(1.1);
  Show(Slot(myAnim, 7), false);
  Show(Slot(myAnim, 8), false);
  Show(Slot(SpineNumbers, static_cast<size_t>(t)), true);
  ShowEyes();
  co_await Wait(1.5);
  // Snoring returns 4.1 seconds after the third count: 1.5 before this sequence, then 1.1 and 1.5
  // within it.
  Snore();
}

void GameManager::Eating() { StartSequence(Eating_Co()); }

Sequence GameManager::Win_Co() {
  // Counter[3] is not a trigger like the others; its value is just passed on.
  world().System<Prefs>().SetInt("witch", Counter[3]);
  for (const auto& e : eyes) Show(e, false);
  for (size_t k = 0; k < 3; ++k) Show(Slot(snors, k), false);
  PlayAnim(Slot(SpineNumbers, static_cast<size_t>(t)), "play", true);
  Show(Slot(snors, 3), true);
  Show(Slot(myAnim, 10), true);
  // The coin counter pays the level's coins when it first starts.
  if (Object* coins = world().Find("coins")) {
    SwitchOnWithComponents(*coins);
  } else {
    Log::Warning("GameManager: no \"coins\" object; the level pays nothing");
  }
  onWin.Invoke();
  co_await Wait(3);
  Show(Slot(myAnim, 10), false);
  // The first tap switched this animation off in Update, so it is needed on again for the closing
  // state.
  SetStateAnimOn(Slot(myAnim, 0), true);
  PlayState(Slot(myAnim, 0), Name(2));
  co_await Wait(1);
  Show(Slot(myAnim, 2), false);
  Show(Slot(myAnim, 0), false);
  Show(Slot(myAnim, 4), false);
  Show(Slot(myAnim, 3), true);
  Show(Slot(myAnim, 5), true);
  co_await Wait(AnimTime);
  Show(Slot(myAnim, 3), false);
}

void GameManager::Win() { StartSequence(Win_Co()); }

}  // namespace kudak
