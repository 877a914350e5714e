// Closes a notice (for its close button).
#pragma once

#include "platform/core/component.h"

namespace kudak {

class deactiveme : public Component {
  KUDAK_COMPONENT(deactiveme)

  Ref<Object> toast;

  void Fields(FieldVisitor& v) override { v("toast", toast); }
  void Methods(MethodVisitor& m) override { m("hide", [this] { hide(); }); }
  void hide();
};

}  // namespace kudak
