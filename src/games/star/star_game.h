// The star game (scene "Star"), the smallest whole game and the template
// for a new one (docs/adding-a-game.md): a star waits in the middle of the
// screen and the child is asked to tap it. The first tap pays the coins of
// a win, the star says well done, and the child goes back to the main menu
// under the loading overlay. The back key, or the home button, leaves at
// once; after the tap it does nothing. It has no pause panel: the back key
// leaves.
#pragma once

#include "platform/core/sequence.h"
#include "platform/scene/asset.h"
#include "kit/playable_scene.h"

namespace kudak {

class StarGame : public PlayableScene {
  KUDAK_COMPONENT(StarGame)

  AudioClip promptAudio;    // "tap the star", said as the scene starts
  AudioClip wellDoneAudio;  // said after the tap
  int coins = 0;            // what the tap pays (the manifest's coins)
  bool won = false;         // the tap has been made (the win has begun)

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void Start() override;

  // The star's button.
  void TapStar();

 private:
  Sequence Win_Co();
};

}  // namespace kudak
