// A small paint bucket of the Colours game, one per colour. It swells while
// the child carries it ("play"), tips over and pours ("correct", mirrored
// at the right pour place so it always pours towards the middle), and
// stands still at home ("idle", drawn unmirrored again). The animation usually sits on a child
// object, so mirroring it leaves the bucket's hit area alone.
#pragma once

#include <string>

#include "platform/anim/skeletal_animation.h"
#include "platform/core/component.h"
#include "kit/enums.h"

namespace kudak {

class Bucket : public Component {
  KUDAK_COMPONENT(Bucket)

  ColorType colorType = ColorType::Abi;
  Ref<SkeletalAnimation> skelAnim;  // default: the one on this object or a child

  void Fields(FieldVisitor& v) override;

  void SetDragOptions();
  void FillMiddleBucket(Side side);
  void SetToIdleAnim();
  void PlayAnim(const std::string& animLayerName, bool loop) {
    (void)animLayerName;
    (void)loop;
  }

 private:
  SkeletalAnimation* Skel();
  static void Mirror(SkeletalAnimation& s, bool mirrored);
};

}  // namespace kudak
