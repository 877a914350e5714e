/*
 * Runs a counting game as a chain of sequences: Start_Co hides the celebrations and hands over to
 * PlayAllGame, which loops over the turns. A turn flies the plane, lets PlayGame put out the
 * bubbles, then sleeps until roundCompleted is set. That flag comes from Pop, reached either by a
 * touch through OnItemHit or by SolveTurn. currentNumber is the shared state: it decides which
 * touch is right, which bubble pulses and when the turn is over.
 */
#include "games/numbers/bubbles_gameplay.h"

#include "platform/anim/tween.h"
#include "platform/core/world.h"
#include "kit/celebrations.h"
#include "rewards/coin_credit.h"
#include "kit/game_sounds.h"
#include "kit/my_utilities.h"

namespace kudak {

void Bubbles_GamePlay::Fields(FieldVisitor& v) {
  FrameFields(v, "roundCompleteStarsSound", "winAnimPanel");
  v("numbersList", numbersList);
  v("havapeyma", havapeyma);
  v("howToPlaySound", howToPlaySound);
  v("correctSelectAudio", correctSelectAudio);
  v("incorrectSelectAudio", incorrectSelectAudio);
  v("havapeymaAudio", havapeymaAudio);
  v("currentPlayingSrc", currentPlayingSrc);
  v("bubblesInGame", bubblesInGame);
  v("currentNumber", currentNumber);
  v("canScallingNumbers", canScallingNumbers);
}

Sequence Bubbles_GamePlay::Start_Co() {
  HideCelebration(winPanel);
  HideCelebration(havapeyma);
  HideCelebration(winStars);
  // One position is needed for each template in the list; with fewer, the sequence ends here and
  // no turn is played.
  if (!EnoughPositions(numbersList.size())) co_return;
  co_await Wait(2);
  co_await StartSequence(PlayAllGame());
}

Sequence Bubbles_GamePlay::PlayAllGame() {
  co_await Wait(1);                                                         // 1
  for (int i = 0; i < countToPlay; ++i) {                                   // 2
    roundCompleted = false;                                                 // 2.1
    co_await PlayHavapeymaEffect(kNoAction);                                // 2.2
    // Not awaited: the turn's end is signalled by roundCompleted, not by the end of PlayGame. The
    // callback runs once the bubbles are out, so the instruction does not talk over their arrival.
    StartSequence(PlayGame([this, i] {                                      // 2.3
      if (i == 0) StartInstruction(howToPlaySound);
      canDrag = true;
    }));
    canScallingNumbers = i == 0;                                            // 2.4
    co_await Until([this] { return roundCompleted; });                      // 2.5
    // The last turn leaves before the coins, the stars and the clearing, so its bubble objects
    // stay in place while WinSection takes over.
    if (i + 1 == countToPlay) break;                                        // 2.6
    CreditCoins(10);
    co_await Wait(0.8);
    co_await RoundWin_Co(kNoAction);
    ClearInGameCards();
  }
  co_await Wait(1);                                                         // 3
  WinSection();
}

Sequence Bubbles_GamePlay::PlayHavapeymaEffect(Action onPlayCompleted) {
  if (SkeletalAnimation* plane = havapeyma.Get()) {
    plane->object().SetActive(true);
    TrackEntry flight = plane->SetAnimation(0, "idle", false);
    Sounds::OneShot(havapeymaAudio);
    co_await flight;
    // The plane is looked up again because its object may have gone during the awaited flight.
    if (SkeletalAnimation* p = havapeyma.Get()) p->object().SetActive(false);
  } else {
    Sounds::OneShot(havapeymaAudio);
  }
  Invoke(onPlayCompleted);
}

Sequence Bubbles_GamePlay::PlayGame(Action onSpawnCompleted) {
  canDrag = false;                                                          // 1
  // The positions are shuffled, not the templates. The bubbles are therefore made in list order,
  // which Scalling relies on when it turns a number into an index.
  positions = MyUtilities::MixMe(positions, RandomRange(1000, 8000));       // 2
  std::vector<Ref<Object>> templates;                                       // 3
  for (const Ref<Bubble>& b : numbersList) templates.push_back(b ? Ref<Object>(b->object()) : Ref<Object>());
  const std::function<void(size_t, Object&)> made = [this](size_t, Object& copy) {
    bubblesInGame.emplace_back(copy.GetComponent<Bubble>());
  };
  // With ten bubbles the last starts growing 9 x 0.12 = 1.08 s after the first and is full size at
  // about 1.6 s.
  co_await Appear_Co(templates, {.duration = 0.52f, .ease = Ease::OutBack, .pause = 0.12f}, made);  // 4
  Invoke(onSpawnCompleted);                                                 // 5
  Scalling();
  canDrag = true;
}

void Bubbles_GamePlay::OnItemHit(Object& item) {
  Bubble* bubble = ItemOf<Bubble>(item);
  if (!bubble) return;
  // A wrong touch leaves currentNumber alone, so the child can try again as often as needed.
  if (static_cast<int>(bubble->numberType) != currentNumber) {
    bubble->IncorrectBallonPressed({});
    Sounds::OneShot(incorrectSelectAudio);
    return;
  }
  Pop(*bubble);                                                             // 1, 2, 3
  Sounds::OneShot(correctSelectAudio);                                      // 4
  StartSequence(WaitAndPlayAudio(bubble->bubbleNameAudio));                 // 5
}

void Bubbles_GamePlay::Pop(Bubble& bubble) {
  Ref<Bubble> popped(bubble);
  // The shrinking waits for the "correct" animation to end. By then the bubble may have been
  // destroyed, hence the Ref instead of the reference parameter.
  bubble.CorrectBallonPressed([popped] {                                    // 1
    if (Bubble* b = popped.Get()) {
      KillTweensOf(b->object());  // a hint's pulse still swinging
      TweenScale(b->object(), 0.0f, 0.4f);
    }
  });
  // The number moves on at once, not when the animation ends, so the next bubble can be popped
  // while this one is still reacting.
  ++currentNumber;                                                          // 2
  Scalling();
  // Popping bubble 10 makes the number 11, which ends the turn; PlayAllGame wakes on the flag, and
  // the count is back at 1 for the next turn.
  if (currentNumber > kLastNumber) {                                        // 3
    roundCompleted = true;
    currentNumber = 1;
  }
}

void Bubbles_GamePlay::SolveTurn() {
  // Only once the whole turn is on the board: between turns touches stay
  // on while the aeroplane flies and no bubble is there yet.
  std::vector<Bubble*> left;
  // The bubbles are gathered before the first pop because Pop changes currentNumber. From 7, the
  // list holds 7, 8, 9 and 10, and the four pops then end the turn through the same path as
  // touches.
  for (int n = currentNumber; n <= kLastNumber; ++n) {
    Bubble* next = nullptr;
    for (const Ref<Bubble>& ref : bubblesInGame)
      if (Bubble* b = ref.Get(); b && static_cast<int>(b->numberType) == n) next = b;
    if (!next) return;  // not all there: nothing is popped, as the child could not finish it either
    left.push_back(next);
  }
  for (Bubble* b : left) Pop(*b);
  // One pop for the lot; the numbers are not said over each other.
  Sounds::OneShot(correctSelectAudio);
}

Sequence Bubbles_GamePlay::WaitAndPlayAudio(AudioClip clip) {
  co_await Wait(0.4);
  Sounds::OneShot(clip);
}

void Bubbles_GamePlay::Scalling() {
  if (!canScallingNumbers) return;                                          // 1
  const size_t next = static_cast<size_t>(currentNumber);
  if (currentNumber < 1 || next >= bubblesInGame.size() || !bubblesInGame[next]) return;  // 2
  // The old pulse stops before the limit is tested. At number 4 the bubble at index 3 pulses; at 5
  // that pulse is stopped and no new one starts.
  scalingSequence.Stop();                                                   // 3
  if (currentNumber > kLastHintNumber) return;                              // 4
  scalingSequence = StartSequence(Scalling_Co(bubblesInGame[next - 1]));    // 5
}

Sequence Bubbles_GamePlay::Scalling_Co(Ref<Bubble> bubble) {
  // Loops until Scalling stops it or the bubble is destroyed; the Ref is resolved anew in each
  // round because both awaits give the object time to go.
  while (Bubble* b = bubble.Get()) {
    co_await TweenPunchScale(b->object(), {0.4f, 0.4f, 0.4f}, 0.4f, 1, 0);
    co_await Wait(1);
  }
}

void Bubbles_GamePlay::ClearInGameCards() {
  for (Ref<Bubble>& ref : bubblesInGame)
    if (Bubble* b = ref.Get()) world().Destroy(b->object());
  // PlayGame appends to this list, so it must be empty before the next turn or the indexes used by
  // Scalling would point at the old bubbles.
  bubblesInGame.clear();
}

}  // namespace kudak
