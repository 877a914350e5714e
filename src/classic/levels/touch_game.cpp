/*
 * Answers a press on a picture as right or wrong by starting a sequence, then tints the picture at
 * once while the sequence goes on over its waits.
 */
#include "classic/levels/touch_game.h"

#include "classic/levels/level_bits.h"
#include "classic/levels/reaction.h"
#include "platform/core/object.h"
#include "platform/render/sprite_renderer.h"

namespace kudak {

void TouchGame::Fields(FieldVisitor& v) {
  v("trueChoice", trueChoice);
  v("win", win);
  v("lose", lose);
  v("TrueVoise", TrueVoise);
  v("floating", floating);
  v("laki", laki);
  v("colorToTurnTo", colorToTurnTo);
  v("onChosen", onChosen);
  v("chosen", chosen);
}

void TouchGame::OnTouchDown(Vec2) {
  if (chosen) return;
  // Stays false after a wrong press, so that picture can answer again; a right one blocks later
  // presses.
  chosen = trueChoice;
  StartSequence(trueChoice ? Right_Co() : Wrong_Co());
  if (auto* picture = object().GetComponent<SpriteRenderer>()) picture->color = colorToTurnTo;
}

Sequence TouchGame::Right_Co() {
  classic::PlaySound(win);
  co_await Wait(0.7);
  classic::Show(floating, false);
  co_await Wait(0.3);
  classic::PlaySound(TrueVoise);
  onChosen.Invoke();
}

Sequence TouchGame::Wrong_Co() {
  classic::PlaySound(lose);
  co_await classic::Mood_Co(laki, "sad");
}

}  // namespace kudak
