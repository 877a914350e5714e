// A drop target that, once the piece of its own name reaches it, shows
// the level's three buttons and its next target.
#pragma once

#include "platform/core/component.h"

namespace kudak {

class maindropController : public Component {
  KUDAK_COMPONENT(maindropController)

  Ref<Object> btn1, btn2, btn3, nextTarget;

  void Fields(FieldVisitor& v) override;
  void OnContactBegin(Collider2D& mine, Collider2D& other) override;
};

}  // namespace kudak
