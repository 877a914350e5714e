// A sleeper of the story level: a tap wakes it (a wake-up sound, "play")
// and counts one wake-up for the GameManager; then it takes no more taps.
#pragma once

#include <vector>

#include "classic/levels/touchable.h"

namespace kudak {

class GameManager;

class TouchSpineGame : public Touchable {
  KUDAK_COMPONENT(TouchSpineGame)

  Ref<GameManager> gm;
  std::vector<Ref<Object>> wakeUp;  // 7 objects with the wake-up sounds

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  // For scene events: one wake-up counted, nothing else.
  void doinFirst();

 protected:
  void OnTouchDown(Vec2 finger) override;
};

}  // namespace kudak
