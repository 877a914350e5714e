/*
 * Plays a pairs game in which touches fill two slots, selectedCard1 and selectedCard2, and a
 * sequence judges them. PlayAllGame deals through Play and then waits for roundCompleted, which
 * CheckCards_Co or SolveTurn_Co sets once AllMatched holds. Touches are off from that moment until
 * the next deal has landed. The judging sequences outlast the touch that started them, so several
 * can be in their closing waits together, and they test roundCompleted before setting it.
 */
#include "games/numbers/cards_gameplay.h"

#include <memory>
#include <string>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "kit/celebrations.h"
#include "rewards/coin_credit.h"
#include "kit/game_sounds.h"
#include "kit/my_utilities.h"

namespace kudak {

void Cards_GamePlay::Fields(FieldVisitor& v) {
  FrameFields(v, "roundCompletedStarsSound", "finalWinPanel");
  v("cardsList", cardsList);
  v("rahnamaAudio", rahnamaAudio);
  v("commingCardsAudio", commingCardsAudio);
  v("cardSelectAudio", cardSelectAudio);
  v("correctSelectAudio", correctSelectAudio);
  v("incorrectSelectAudio", incorrectSelectAudio);
  v("currentPlayingSrc", currentPlayingSrc);
  v("inGameCardsList", inGameCardsList);
  v("allAvailableNumbers", allAvailableNumbers);
  v("selectedCard1", selectedCard1);
  v("selectedCard2", selectedCard2);
}

// Returns the first live template with the number, or null. Play follows the result without a null
// test, so it must ask just for numbers it has filtered through here.
Card* Cards_GamePlay::TemplateOf(Number number) const {
  for (const Ref<Card>& c : cardsList)
    if (Card* card = c.Get(); card && card->numberType == number) return card;
  return nullptr;
}

Sequence Cards_GamePlay::Start_Co() {
  // The list is rebuilt from the enum, so whatever the scene loaded into this field has no effect.
  allAvailableNumbers.clear();                                              // 1
  for (int n = static_cast<int>(Number::One); n <= static_cast<int>(Number::Ten); ++n)
    allAvailableNumbers.push_back(static_cast<Number>(n));
  HideCelebration(winStars);
  HideCelebration(winPanel);  // the scene may leave it shown
  int dealable = 0;
  for (Number n : allAvailableNumbers) {
    if (TemplateOf(n)) ++dealable;
    else Log::Error("Cards: no card template for number " + std::to_string(static_cast<int>(n)) + "; it is not dealt");
  }
  // Play draws six different numbers from the dealable ones, so a smaller supply is refused before
  // the first turn.
  if (dealable < kPairs) {
    Log::Error("Cards: " + std::to_string(dealable) + " numbers have a card template, a turn deals " +
               std::to_string(kPairs) + "; the game does not start");
    co_return;
  }
  if (!EnoughPositions(2 * kPairs)) co_return;
  co_await Wait(2);
  co_await StartSequence(PlayAllGame());
}

Sequence Cards_GamePlay::PlayAllGame() {
  for (int i = 0; i < countToPlay; ++i) {
    roundCompleted = false;                                                 // 1
    Sounds::OneShot(commingCardsAudio);
    // Started without waiting, since the turn ends by the flag and not by the deal. Touches come
    // on in the callback, after the cards have reached full size.
    StartSequence(Play([this, i] {                                          // 2
      canDrag = true;
      if (i == 0) StartInstruction(rahnamaAudio);
    }));
    co_await Until([this] { return roundCompleted; });                      // 3
    // The last turn skips coins, stars and clearing; its cards stay on the board behind the win
    // section.
    if (i + 1 == countToPlay) break;                                        // 4
    co_await Wait(0.8);
    CreditCoins(10);
    co_await RoundWin_Co(kNoAction);
    ClearInGameCards();
  }
  co_await Wait(1);
  WinSection();
}

Sequence Cards_GamePlay::Play(Action onSpawnCompleted) {
  std::vector<Number> dealable;
  for (Number n : allAvailableNumbers)
    if (TemplateOf(n)) dealable.push_back(n);
  // Drawn anew each turn from the numbers that have a template at this moment. Six numbers put in
  // twice give a deck of 12, and here the deck is shuffled while the positions keep their order.
  const std::vector<Number> six = MyUtilities::GetDifferentMembers(dealable, kPairs);  // 1
  std::vector<Number> deck = six;                                           // 2
  deck.insert(deck.end(), six.begin(), six.end());
  deck = MyUtilities::MixMe(deck, RandomRange(100, 700));                   // 3
  std::vector<Ref<Object>> templates;                                       // 4
  for (Number n : deck) templates.emplace_back(TemplateOf(n)->object());
  const std::function<void(size_t, Object&)> made = [this](size_t, Object& copy) {
    inGameCardsList.emplace_back(copy.GetComponent<Card>());
  };
  // The twelfth card starts growing 11 x 0.12 = 1.32 s after the first, so the deal takes about
  // 1.72 s.
  co_await Appear_Co(templates, {.duration = 0.4f, .ease = kDefaultEase, .pause = 0.12f}, made);
  Invoke(onSpawnCompleted);                                                 // 5
}

void Cards_GamePlay::OnItemHit(Object& item) {
  Card* card = ItemOf<Card>(item);
  // A matched card, or one still reacting, is ignored without a sound, so it cannot enter a slot.
  if (!card || card->correctCardPressed || card->isPlaying) return;        // 1
  if (selectedCard2) return;  // a pair is being judged
  if (!selectedCard1) {                                                     // 2
    selectedCard1 = card;
    card->CardSelected();
    Sounds::OneShot(cardSelectAudio);
  } else if (selectedCard1.Get() != card) {                                 // 3
    selectedCard2 = card;
    CheckCards();
  } else {                                                                  // 4
    // Touching the chosen card again takes the choice back and frees the first slot.
    card->CardDeselected();
    selectedCard1 = nullptr;
    Sounds::OneShot(cardSelectAudio);
  }
}

Sequence Cards_GamePlay::CheckCards_Co() {
  // The completion may still fire after this sequence has been stopped, so the flag lives on the
  // heap and the callback shares its ownership. The second card alone reports its end; the first
  // one's is not waited for.
  auto ended = std::make_shared<bool>(false);                               // 1
  Card* first = selectedCard1.Get();
  Card* second = selectedCard2.Get();
  if (!first || !second) {
    selectedCard1 = selectedCard2 = nullptr;
    co_return;
  }
  const Action secondEnded = [ended] { *ended = true; };
  if (first->numberType == second->numberType) {                            // 2
    first->CorrectCardsPressed({});
    second->CorrectCardsPressed(secondEnded);
    Sounds::OneShot(correctSelectAudio);
    // Copied before the wait, because the raw pointer to the card may no longer be valid after it.
    const AudioClip name = first->cardNameAudio;
    co_await Wait(0.4);
    Sounds::OneShot(name);
  } else {                                                                  // 3
    first->IncorrectCardsPressed({});
    second->IncorrectCardsPressed(secondEnded);
    Sounds::OneShot(incorrectSelectAudio);
  }
  // A wrong pair reaches this with no wait, so a new card can be chosen while the two are still
  // turning down. A matching pair holds the slots for the 0.4 s before its number is said.
  selectedCard1 = selectedCard2 = nullptr;                                  // 4
  const bool* over = ended.get();  // a plain pointer, as in Appear_Co
  co_await Until([over] { return *over; });                                 // 5
  co_await Wait(1);                                                         // 6
  // The whole board is tested, not this pair, so a check begun for an earlier pair may be the one
  // that ends the turn. A later check then finds roundCompleted set and does nothing.
  if (AllMatched() && !roundCompleted) {                                    // 7
    canDrag = false;
    roundCompleted = true;
  }
}

bool Cards_GamePlay::AllMatched() const {
  // An empty board does not count as matched, so a check that wakes after the cards were cleared
  // cannot end a turn. Destroyed cards are passed over.
  bool all = !inGameCardsList.empty();
  for (const Ref<Card>& c : inGameCardsList)
    if (Card* card = c.Get(); card && !card->correctCardPressed) all = false;
  return all;
}

Sequence Cards_GamePlay::SolveTurn_Co() {
  canDrag = false;  // no card is picked while the turn plays out
  // A pair being judged ends its reactions first: a card playing
  // "incorrect" would refuse to be matched.
  co_await Until([this] {
    for (const Ref<Card>& c : inGameCardsList)
      if (Card* card = c.Get(); card && card->isPlaying) return false;
    return true;
  });
  // One card may be chosen without a partner yet; its slot is emptied and it is matched with the
  // rest below.
  selectedCard1 = selectedCard2 = nullptr;
  auto reacting = std::make_shared<size_t>(0);
  for (const Ref<Card>& c : inGameCardsList) {
    Card* card = c.Get();
    if (!card || card->correctCardPressed) continue;
    // Raised before the call, so a completion that runs at once cannot take the unsigned count
    // below zero. With four cards left it climbs to 4 and the wait ends when the fourth completion
    // brings it to 0.
    ++*reacting;
    card->CorrectCardsPressed([reacting] { --*reacting; });
  }
  Sounds::OneShot(correctSelectAudio);
  const size_t* left = reacting.get();  // a plain pointer, as in Appear_Co
  co_await Until([left] { return *left == 0; });
  co_await Wait(1);  // as after a pair found by hand
  if (AllMatched() && !roundCompleted) roundCompleted = true;
}

void Cards_GamePlay::ClearInGameCards() {
  for (Ref<Card>& ref : inGameCardsList)
    if (Card* c = ref.Get()) world().Destroy(c->object());
  // Play appends to this list, and AllMatched reads all of it, so old entries must be gone before
  // the next deal.
  inGameCardsList.clear();
}

}  // namespace kudak
