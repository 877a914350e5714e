// One piece of a letter (its body or one of its dots), on the kit's flat
// piece. On the map it lies unseen under a clear colour, its animation
// going on, until its guide copy is dropped on it; then it shows itself,
// says its name and a frame later loops "idle" above the map (a letter's
// dots stay on its outline), taking no more drops. A copy takes touches
// once it rests in its slot. A right drop is one of the same letter and
// segment; `fantasyAudio` is the piece's own sound, looped by the game
// while its copy is held.
#pragma once

#include "platform/scene/asset.h"
#include "kit/enums.h"
#include "kit/flat_piece.h"

namespace kudak {

class Spiny_Alphabet : public FlatPiece {
  KUDAK_COMPONENT(Spiny_Alphabet)

  static constexpr Options kOptions{.hiding = Options::Hiding::Transparent,
                                    .touchableWhileSliding = false,
                                    .placedAnimation = {},
                                    .placedOrder = kOnTopOrder};

  // --- scene configuration (and the base's segment, skelAnim, myCollider)
  Alphabet alphabetType = Alphabet::A;
  AudioClip nameAudio;
  AudioClip fantasyAudio;

  Spiny_Alphabet() : FlatPiece(kOptions) {}

  void Fields(FieldVisitor& v) override;

 protected:
  int Kind() const override { return static_cast<int>(alphabetType); }
  const AudioClip& PlacedName() const override { return nameAudio; }
};

}  // namespace kudak
