/*
 * Start speaks the prompt, and TapStar offers Win_Co to the base's Win, setting won when that
 * accepts it.
 */
#include "games/star/star_game.h"

#include "kit/game_sounds.h"
#include "rewards/coin_credit.h"

namespace kudak {

void StarGame::Fields(FieldVisitor& v) {
  v("promptAudio", promptAudio);
  v("wellDoneAudio", wellDoneAudio);
  v("coins", coins);
  v("won", won);
  PlayableFields(v);
}

void StarGame::Methods(MethodVisitor& m) {
  m("TapStar", [this] { TapStar(); });
  PlayableMethods(m);
}

void StarGame::Start() {
  onBackButton = [this] { ExitLevel(); };
  Sounds::OneShot(promptAudio);
}

void StarGame::TapStar() {
  if (Win(Win_Co())) won = true;
}

Sequence StarGame::Win_Co() {
  // Paid before the praise, so the coins do not wait for the voice to finish.
  CreditCoins(coins);
  // Named, not a temporary of the co_await (sequence.h).
  Sequence praise = Sounds::Say(wellDoneAudio);
  co_await praise;
  co_await Wait(0.5);
  LeaveAfterWin();
}

}  // namespace kudak
