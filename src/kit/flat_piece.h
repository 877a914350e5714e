// One flat piece of a figure built from pieces (a shape of a composite
// picture, a part of a letter). A piece lies on its figure's outline map,
// invisible until its guide copy is dropped on it; a guide copy is a clone
// of the piece that waits in the side tray (kit/tray.h), is picked up,
// follows the finger and either lands on its piece or goes home. A copy
// matches a piece when both are the same kind of piece, of the same kind
// (shape type, letter) and the same segment; position, rotation and size
// play no part. Pieces that look alike (the same kind in the same picture:
// a car's two wheels, the dots of ت) take each other's copies.
//
// Draw orders: 4 for a copy resting in the tray, 5 for the outline map,
// 6 for a piece on the map and a copy being dragged; a placed piece goes
// to its game's `placedOrder`.
//
// The games' pieces are thin components on this base: they name their
// kind and their spoken name, and differ only in the options below.
#pragma once

#include <string_view>

#include "platform/anim/skeletal_animation.h"
#include "platform/anim/tween.h"
#include "platform/core/action.h"
#include "platform/core/component.h"
#include "platform/physics/hit_area.h"
#include "platform/scene/asset.h"
#include "kit/enums.h"

namespace kudak {

class FlatPiece : public Component {
 public:
  static constexpr int kTrayOrder = 4;
  static constexpr int kOnTopOrder = 6;

  struct Options {
    // How a piece is unseen while it waits on the map. Either way the
    // object stays active, so its hit area keeps taking drops.
    enum class Hiding {
      SwitchedOff,  // the animation is switched off: no picture, no motion
      Transparent,  // the animation goes on under a clear colour
    } hiding = Hiding::SwitchedOff;
    // A copy takes touches while it slides into its slot; off: only once it
    // rests there.
    bool touchableWhileSliding = true;
    // Played once when the piece is placed, before it settles; empty: it
    // settles a frame later.
    std::string_view placedAnimation;
    // The draw order of a placed piece: below the map (4) or above it (6).
    int placedOrder = kTrayOrder;
  };

  // --- scene configuration (the kind and the spoken name are the game's)
  SegmentID segment = SegmentID::Yekta;
  Ref<SkeletalAnimation> skelAnim;  // taken from the piece's own object when unset
  Ref<Collider2D> myCollider;       // likewise

  // --- run time
  PositionIndex positionIndex = PositionIndex::OnOriginalShape;
  bool correctShapeLocated = false;
  TweenHandle tween;  // the last movement started on the piece

  // A piece on the map: unseen, drawn at 6, taking drops, not located.
  void InitializeForOriginalShape();
  // A copy entering tray slot `posiIndex` at world `point`: seen, drawn at
  // 4, and sliding there over 0.44 s from where the caller put it.
  void InitializeForLeftSizeMenu(PositionIndex posiIndex, Vec3 point);
  // Picked up: no longer hit, drawn on top, "play" looping.
  void SetDragOptions();
  // A wrong drop: "idle" once and a 0.4 s move to `startPosition`; on
  // arrival drawn at 4 and hit again, then `onCompleted`.
  void GoBackToStartPosition(Vec3 startPosition, Action onCompleted);
  // The piece's copy landed on it: it shows and says its name, plays its
  // placed animation, then loops "idle" at its placed order and takes no
  // more drops.
  void CorrectFlatShapeLocated();
  bool Equals(const FlatPiece& other) const {
    return TypeName() == other.TypeName() && Kind() == other.Kind() && segment == other.segment;
  }
  // The same kind in the same picture; a piece without a picture looks
  // like no other.
  bool LooksLike(const FlatPiece& other) const;

  bool Visible() const;
  int DrawOrder() const;
  const Options& options() const { return options_; }

 protected:
  explicit FlatPiece(const Options& options) : options_(options) {}

  // The shape type or letter, as a number: pieces of one game compare by it.
  virtual int Kind() const = 0;
  // Said when the piece is placed.
  virtual const AudioClip& PlacedName() const = 0;

 private:
  SkeletalAnimation* Skel();
  const SkeletalAnimation* Skel() const;
  const Sprite* Picture() const;
  void SetVisible(bool visible);
  void SetDrawOrder(int order);
  void SetHit(bool on);
  Sequence CorrectFlatShapeLocated_Co();

  Options options_;
};

}  // namespace kudak
