// The balloons game (scene "Ballons"). A voice says a number and three
// balloons float in, the asked numeral among them; the child touches the
// balloon that shows it. `countToPlay` numbers a game, asked in the order
// of `numbersList`. A right balloon pays 3 coins at once (the last turn's
// too); wrong touches cost nothing and may be repeated. Between turns the
// stars celebrate over the balloon that was touched and the balloons fly
// up and away; after the last turn the win panel plays and the game
// returns to the main menu.
#pragma once

#include <vector>

#include "games/numbers/ballon.h"
#include "games/numbers/number_game_frame.h"

namespace kudak {

class Ballons_GamePlay : public NumbersGameFrame {
  KUDAK_COMPONENT(Ballons_GamePlay)

  struct Number {
    int number = 0;
    AudioClip audio;
    Ref<Ballon> ballon;
    void Fields(FieldVisitor& v) {
      v("number", number);
      v("audio", audio);
      v("ballon", ballon);
    }
    bool operator==(const Number& other) const { return number == other.number; }
  };

  static constexpr size_t kBallonsPerTurn = 3;

  // --- scene configuration
  std::vector<Number> numbersList;
  AudioClip commingBallonsSound;
  AudioClip correctSelectSound;
  AudioClip incorrectSelectSound;

  // --- run time
  std::vector<Number> selectedListToPlay;
  std::vector<Ref<Ballon>> ballonsInGame;
  Number currectNumber;

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override { FrameMethods(m); }

  Sequence PlayAllSelectedNumbers();
  Sequence PlayNumber(Number number, Action onSpawnCompleted);
  Sequence HideInGameBallons();

 protected:
  std::string HitLayer() const override { return "Ballon"; }
  Sequence Start_Co() override;
  void OnItemHit(Object& item) override;
  // Touches the right balloon.
  void SolveTurn() override;

 private:
  Ballon* RightBallon() const;
  // Moves the stars over the right balloon, wherever it stands.
  void StarsOnRightBallon();
};

}  // namespace kudak
