// One flat shape of a composite picture, on the kit's flat piece. On the
// map it lies unseen (its animation switched off) until its guide copy is
// dropped on it; then it shows itself, says its name, plays "end-t" and
// settles below the map, taking no more drops. A copy takes touches from
// the moment it enters its slot (the tray stops one caught sliding in); a
// right drop is one of the same shape type and segment.
#pragma once

#include "platform/scene/asset.h"
#include "kit/enums.h"
#include "kit/flat_piece.h"

namespace kudak {

class Shape_Spiny_Tarkib : public FlatPiece {
  KUDAK_COMPONENT(Shape_Spiny_Tarkib)

  static constexpr Options kOptions{.hiding = Options::Hiding::SwitchedOff,
                                    .touchableWhileSliding = true,
                                    .placedAnimation = "end-t",
                                    .placedOrder = kTrayOrder};

  // --- scene configuration (and the base's segment, skelAnim, myCollider)
  ShapeType shapeType = ShapeType::Circle;
  AudioClip shapeNameAudio;

  Shape_Spiny_Tarkib() : FlatPiece(kOptions) {}

  void Fields(FieldVisitor& v) override;

 protected:
  int Kind() const override { return static_cast<int>(shapeType); }
  const AudioClip& PlacedName() const override { return shapeNameAudio; }
};

}  // namespace kudak
