// The cards game (scene "Cards"): a pairs game. Twelve cards, six numbers
// of the ten twice each, are dealt face down at the twelve positions in a
// new random order; the child turns up two at a time. A pair stays up and
// its number is said; two different cards turn down again. A turn ends a
// second after its last pair; a solved turn pays 10 coins except the
// last; the stars celebrate and the cards go. After the last turn the win
// panel plays and the game returns to the main menu.
//
// While a pair is being judged a further card is not taken: it would pair
// up with a card already matched. A number without a card template in the
// scene is never dealt (the log names it); fewer than six dealable numbers,
// or fewer than twelve positions, and the game does not start.
#pragma once

#include <vector>

#include "games/numbers/card.h"
#include "games/numbers/number_game_frame.h"

namespace kudak {

class Cards_GamePlay : public NumbersGameFrame {
  KUDAK_COMPONENT(Cards_GamePlay)

  static constexpr int kPairs = 6;

  // --- scene configuration
  std::vector<Ref<Card>> cardsList;
  AudioClip rahnamaAudio;
  AudioClip commingCardsAudio;
  AudioClip cardSelectAudio;
  AudioClip correctSelectAudio;
  AudioClip incorrectSelectAudio;

  // --- run time
  std::vector<Ref<Card>> inGameCardsList;
  std::vector<Number> allAvailableNumbers;
  Ref<Card> selectedCard1;
  Ref<Card> selectedCard2;

  Cards_GamePlay() { countToPlay = 4; }

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override { FrameMethods(m); }

  Sequence PlayAllGame();
  Sequence Play(Action onSpawnCompleted);
  void CheckCards() { StartSequence(CheckCards_Co()); }
  Sequence CheckCards_Co();
  void ClearInGameCards();

 protected:
  std::string HitLayer() const override { return "Card"; }
  Sequence Start_Co() override;
  void OnItemHit(Object& item) override;
  // Turns up every card not yet matched as found pairs, once the cards
  // still reacting have ended.
  void SolveTurn() override { StartSequence(SolveTurn_Co()); }

 private:
  Sequence SolveTurn_Co();
  bool AllMatched() const;
  Card* TemplateOf(Number number) const;
};

}  // namespace kudak
