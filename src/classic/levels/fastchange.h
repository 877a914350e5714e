// Switches a level's pictures to their second set at once (for a scene
// event): the change state, the second object and word, the characters at
// rest, and the first set's controller hidden.
#pragma once

#include "platform/core/component.h"

namespace kudak {

class fastchange : public Component {
  KUDAK_COMPONENT(fastchange)

  Ref<Object> changescene;  // state animation
  Ref<Object> obj2;
  Ref<Object> skeleUnit;    // skeletal animation
  Ref<Object> spineharf;    // state animation
  Ref<Object> kalame2;
  Ref<Object> GameManager;  // the scene object hidden

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override { m("faaast", [this] { faaast(); }); }
  void faaast();
};

}  // namespace kudak
