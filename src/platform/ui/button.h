// A tappable widget with a list of tap handlers. Taps are routed by the
// input system (input.h) to the topmost raycast target under the pointer.
#pragma once

#include "platform/core/action_list.h"
#include "platform/core/component.h"

namespace kudak {

class Button : public Component {
  KUDAK_COMPONENT(Button)

  ActionList onClick;
  bool interactable = true;

  void Fields(FieldVisitor& v) override {
    v("onClick", onClick);
    v("interactable", interactable);
  }
  void Methods(MethodVisitor& m) override {
    m("Click", [this] { onClick.Invoke(); });
  }
};

}  // namespace kudak
