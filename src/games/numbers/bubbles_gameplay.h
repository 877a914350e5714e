// The bubbles game (scene "Bubbles"). An aeroplane flies by and the ten
// bubbles 1 .. 10 appear at a new shuffle of the positions; the child pops
// them in counting order, each right pop followed by the voice saying its
// number. In the first turn an instruction voice explains the game and the
// bubble to pop next pulses while it is one of 1 to 4. A solved turn pays
// 10 coins, except the last; the stars celebrate and the bubbles go.
// After the last turn the win panel plays and the game returns to the
// main menu.
#pragma once

#include <vector>

#include "games/numbers/bubble.h"
#include "games/numbers/number_game_frame.h"

namespace kudak {

class Bubbles_GamePlay : public NumbersGameFrame {
  KUDAK_COMPONENT(Bubbles_GamePlay)

  static constexpr int kLastNumber = 10;  // a turn ends after bubble 10, whatever the list holds
  static constexpr int kLastHintNumber = 4;

  // --- scene configuration
  std::vector<Ref<Bubble>> numbersList;  // templates One .. Ten, in order
  Ref<SkeletalAnimation> havapeyma;
  AudioClip howToPlaySound;
  AudioClip correctSelectAudio;
  AudioClip incorrectSelectAudio;
  AudioClip havapeymaAudio;

  // --- run time
  std::vector<Ref<Bubble>> bubblesInGame;
  int currentNumber = 1;
  bool canScallingNumbers = false;
  SequenceHandle scalingSequence;

  Bubbles_GamePlay() { numbersList.reserve(10); }

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override { FrameMethods(m); }

  Sequence PlayAllGame();
  Sequence PlayGame(Action onSpawnCompleted);
  Sequence PlayHavapeymaEffect(Action onPlayCompleted);
  Sequence WaitAndPlayAudio(AudioClip clip);
  Sequence Scalling_Co(Ref<Bubble> bubble);
  void Scalling();
  void ClearInGameCards();

 protected:
  std::string HitLayer() const override { return "Bubble"; }
  Sequence Start_Co() override;
  void OnItemHit(Object& item) override;
  double WinSectionPause() const override { return 1.2; }
  // Pops every bubble left, from the next one on, as right touches would.
  void SolveTurn() override;

 private:
  // A right touch's pop: the bubble pops and shrinks away, the next number
  // is up, and after the last the turn is solved.
  void Pop(Bubble& bubble);
};

}  // namespace kudak
