// A customer of the fruit stall. It walks to the counter, greets the child,
// says which good it wants (one of its abillities, chosen afresh every
// visit), reacts to the goods it is handed, says goodbye and walks off.
// The shop decides when it comes and what counts as right; the customer owns
// only its motion, its animations on track 0, its voice lines and the draw
// order of the basket it carries (render part 1: low while carried, above
// the stall once set on the table, so handed goods land inside it).
//
// Every reaction is a PlayAnim_Co: it ends when both its animation and its
// voice line have run their full length. An animation replaced before it
// completes (a right good dropped during the wrong-goods reaction) ends its
// sequence without the follow-up; the new reaction runs on as usual.
#pragma once

#include <vector>

#include "platform/anim/skeletal_animation.h"
#include "platform/core/action.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/sequence.h"
#include "platform/scene/asset.h"
#include "kit/enums.h"

namespace kudak {

struct Abillity {
  Enums::Mive miveType = Enums::Mive::Anar;
  AudioClip purchaseDialog;

  void Fields(FieldVisitor& v) {
    v("miveType", miveType);
    v("purchaseDialog", purchaseDialog);
  }
};

class Kharidar : public Component {
  KUDAK_COMPONENT(Kharidar)

  static constexpr int kBasketPart = 1;
  static constexpr int kBasketOnTable = 8;
  static constexpr int kBasketInHand = 1;

  // --- scene configuration
  Ref<SkeletalAnimation> skelAnim;  // default: the one on this object
  std::vector<Abillity> abillities;
  AudioClip hiAudio;
  AudioClip thanksAudio;
  AudioClip badChoiseAudio;
  AudioClip goodbuyAudio;

  // --- run time
  Abillity currentAbillity;

  void Fields(FieldVisitor& v) override;
  void Awake() override;

  Enums::Mive InitKharidar();
  void MoveTo(Vec3 startPosition, Vec3 endPosition, float duration, WalkMode walkMode, Action onCompleted);
  void PlayCorrectSelectAnim(Action onAnimCompleted);
  void PlayIncorrectSelectAnim(Action onAnimCompleted);
  void PlayGoodbuyAnim(Action onAnimCompleted);
  void PlayAnim(const std::string& animLayerName, AudioClip audio, Action onAnimCompleted);
  void PlayAnim(const std::string& animLayerName, Action onAnimCompleted);
  void PlayLoopAnim(const std::string& animLayerName);
  void PlaceBasketOnTheTable();
  void TakeBasketInHand();
  // Where the carried basket is drawn, in the world (the customer's own
  // position without one).
  Vec3 BasketPosition() const;

  Sequence PlayAnim_Co(std::string animLayerName, AudioClip audio, Action onAnimCompleted);
};

}  // namespace kudak
