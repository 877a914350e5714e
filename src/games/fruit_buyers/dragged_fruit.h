// The loose copy of a good that follows the child's finger: "play" loops
// while it is dragged, "drop" plays once when a customer takes it.
#pragma once

#include "platform/anim/skeletal_animation.h"
#include "platform/core/action.h"
#include "platform/core/component.h"
#include "platform/core/sequence.h"
#include "kit/enums.h"

namespace kudak {

class DraggedFruit : public Component {
  KUDAK_COMPONENT(DraggedFruit)

  Enums::Mive type = Enums::Mive::Anar;
  Ref<SkeletalAnimation> skelAnim;  // default: the one on this object

  void Fields(FieldVisitor& v) override {
    v("type", type);
    v("skelAnim", skelAnim);
  }
  void Awake() override;

  void SetDragOptions();
  void SetDropOptions(bool wasCorrectFruit, Action onCompleted);
  Sequence SetDropOptions_Co(bool wasCorrectFruit, Action onCompleted);
};

}  // namespace kudak
