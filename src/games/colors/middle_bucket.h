// The big jar in the middle of the Colours game, one per colour. It fills
// with paint when its own colour is poured into it ("correct": the paint
// rises and stays), and shakes its head at a bucket of another colour
// ("incorrect", then "idle"), with the wrong-choice sound; that reaction
// plays again only once a pass of "incorrect" is over, so a finger
// hovering over it does not replay it every frame.
#pragma once

#include "platform/anim/skeletal_animation.h"
#include "platform/core/action.h"
#include "platform/core/component.h"
#include "platform/scene/asset.h"
#include "kit/enums.h"

namespace kudak {

class MiddleBucket : public Component {
  KUDAK_COMPONENT(MiddleBucket)

  ColorType colorType = ColorType::Abi;
  Ref<SkeletalAnimation> skelAnim;  // default: the one on this object or a child
  Ref<Object> rightBucketPosition;
  Ref<Object> leftBucketPosition;
  bool canPlayBadAnim = true;

  void Fields(FieldVisitor& v) override;

  void FillMe(Action onComplete);
  // Where a small bucket stands to pour from `side`; the jar itself when
  // the scene gives no point there.
  Vec3 GetBucketPosition(Side side);
  void BadDraggedBucket(const AudioClip& entekhabeBad);
  void Init() {}

 private:
  SkeletalAnimation* Skel();
};

}  // namespace kudak
