/*
 * Plays one turn per selected number: balloons appear, the child touches the one with the right
 * numeral, and the row rises away before the next turn. The turn loop and the touches meet in
 * shared state: PlayNumber sets currectNumber and fills ballonsInGame, OnItemHit compares against
 * them, and roundCompleted releases the loop. canDrag is off while balloons appear and again after
 * a right pick. ballonsInGame has to be emptied between turns, or RightBallon could find a balloon
 * of an earlier row.
 */
#include "games/numbers/ballons_gameplay.h"

#include <memory>

#include "platform/anim/tween.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "kit/celebrations.h"
#include "rewards/coin_credit.h"
#include "kit/game_sounds.h"
#include "kit/my_utilities.h"

namespace kudak {

void Ballons_GamePlay::Fields(FieldVisitor& v) {
  FrameFields(v, "roundCompletedStarsSound", "finalWinPanel");
  v("numbersList", numbersList);
  v("commingBallonsSound", commingBallonsSound);
  v("correctSelectSound", correctSelectSound);
  v("incorrectSelectSound", incorrectSelectSound);
  v("selectedListToPlay", selectedListToPlay);
  v("ballonsInGame", ballonsInGame);
  v("currectNumber", currectNumber);
}

Sequence Ballons_GamePlay::Start_Co() {
  HideCelebration(winStars);                                                // 1
  HideCelebration(winPanel);
  // The test for zero or less comes first, so a negative count never reaches the cast, where it
  // would become a huge size. Five turns from four numbers are refused.
  if (countToPlay <= 0 || numbersList.size() < static_cast<size_t>(countToPlay)) {  // 3
    Log::Error("Teedad aadade entekhab shode monaseb nist.");
    co_return;
  }
  // A short numbersList needs fewer places: three numbers ask for three, even if kBallonsPerTurn
  // is larger.
  if (!EnoughPositions(std::min(kBallonsPerTurn, numbersList.size()))) co_return;
  selectedListToPlay = MyUtilities::GetDifferentMembers(numbersList, countToPlay);  // 2
  co_await Wait(2);
  co_await StartSequence(PlayAllSelectedNumbers());
}

Sequence Ballons_GamePlay::PlayAllSelectedNumbers() {
  for (size_t turn = 0; turn < selectedListToPlay.size(); ++turn) {
    // Must be cleared before the turn starts; a value left from the turn before would end the wait
    // below at once.
    roundCompleted = false;                                                 // 1
    StartSequence(PlayNumber(selectedListToPlay[turn], {}));
    co_await Until([this] { return roundCompleted; });
    // The last turn skips the stars and keeps its balloons up. Of three numbers, the first two get
    // the round celebration and the third leads to WinSection.
    if (turn + 1 == selectedListToPlay.size()) break;                       // 2
    // Needs the balloons still in place, so it runs before HideInGameBallons destroys them.
    StarsOnRightBallon();
    co_await RoundWin_Co(kNoAction);
    co_await HideInGameBallons();
  }
  co_await Wait(2);                                                         // 3
  WinSection();
}

Sequence Ballons_GamePlay::PlayNumber(Number number, Action onSpawnCompleted) {
  canDrag = false;                                                          // 1
  currectNumber = number;
  // Filters by numeral, not by list entry, so a second entry with the same number cannot give the
  // turn two right answers.
  std::vector<Number> others;                                               // 2
  for (const Number& n : numbersList)
    if (n.number != number.number) others.push_back(n);
  std::vector<Number> shown = MyUtilities::GetDifferentMembers(others, static_cast<int>(kBallonsPerTurn) - 1);
  shown.push_back(number);
  shown = MyUtilities::MixMe(shown, RandomRange(1000, 8000));
  Sounds::OneShot(commingBallonsSound);                                     // 3
  std::vector<Ref<Object>> templates;                                       // 4
  // A number without a balloon still adds an empty reference, which keeps index k the same in
  // `templates` and `shown`.
  for (const Number& n : shown) templates.push_back(n.ballon ? Ref<Object>(n.ballon->object()) : Ref<Object>());
  // Named, not a temporary of the co_await (see Appear_Co).
  const std::function<void(size_t, Object&)> made = [this, shown](size_t k, Object& copy) {
    Ballon* ballon = copy.GetComponent<Ballon>();
    if (!ballon) return;
    ballon->InitBallon(shown[k].number);
    ballonsInGame.emplace_back(ballon);
  };
  co_await Appear_Co(templates, {.duration = 0.4f, .ease = kDefaultEase, .pause = 0.2f}, made);  // 5
  if (number.audio) {                                                       // 6
    Sounds::OnChannel(number.audio, 0);
    // Touches open halfway through the spoken number: a 2 s clip holds them back for 1 s.
    co_await Wait(Sounds::Length(number.audio) / 2);
  }
  Invoke(onSpawnCompleted);
  canDrag = true;
}

// A right pick ends the turn through the reaction's callback, not at the touch itself. A wrong
// pick leaves canDrag and the turn as they are, so the child can try again.
void Ballons_GamePlay::OnItemHit(Object& item) {
  Ballon* ballon = ItemOf<Ballon>(item);
  if (!ballon) return;
  if (ballon->ballonNumber == currectNumber.number) {
    Sounds::OneShot(correctSelectSound);
    ballon->CorrectBallonPressed([this] { roundCompleted = true; });
    canDrag = false;
    CreditCoins(3);
  } else {
    Sounds::OneShot(incorrectSelectSound);
    ballon->IncorrectBallonPressed({});
  }
}

void Ballons_GamePlay::SolveTurn() {
  // Goes through OnItemHit, so a solved turn gets the same sound, reaction and coins as a touched
  // one.
  if (Ballon* right = RightBallon()) OnItemHit(right->object());
}

Ballon* Ballons_GamePlay::RightBallon() const {
  for (const Ref<Ballon>& ref : ballonsInGame)
    if (Ballon* b = ref.Get(); b && b->ballonNumber == currectNumber.number) return b;
  return nullptr;
}

void Ballons_GamePlay::StarsOnRightBallon() {
  SkeletalAnimation* stars = winStars.Get();
  Ballon* right = RightBallon();
  if (!stars || !right) return;
  Object& o = stars->object();
  const Vec3 at = right->object().position();
  // Only x and y follow the balloon; the stars keep their own depth.
  o.SetPosition({at.x, at.y, o.position().z});
}

Sequence Ballons_GamePlay::HideInGameBallons() {
  if (ballonsInGame.empty()) co_return;
  // Shared with the tween callbacks, which may still count after this sequence has ended.
  auto risen = std::make_shared<size_t>(0);
  for (Ref<Ballon>& ref : ballonsInGame) {
    if (Ballon* b = ref.Get()) {
      Object& o = b->object();
      TweenMoveY(o, o.position().y + 14, 0.8f).SetEase(Ease::InBack).OnComplete([risen] { ++*risen; });
    } else {
      // A balloon already gone counts as risen; otherwise the total would not be reached and the
      // wait below would not end.
      ++*risen;
    }
    // Starts the balloons one after another. With four of them the last sets off at 0.6 s and is
    // up at 1.4 s, so the count is still needed after the loop.
    co_await Wait(0.2);
  }
  const size_t all = ballonsInGame.size();
  const size_t* up = risen.get();  // a plain pointer, as in Appear_Co
  co_await Until([up, all] { return *up >= all; });
  for (Ref<Ballon>& ref : ballonsInGame)
    if (Ballon* b = ref.Get()) world().Destroy(b->object());
  ballonsInGame.clear();
}

}  // namespace kudak
