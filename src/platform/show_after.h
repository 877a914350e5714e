// ShowAfter: shows (or hides) a target object once its scene has run for a
// number of seconds. Scene data for staged entrances, such as a play button
// that appears after a welcome; the wait runs on this component's object, so
// it ends with that object.
#pragma once

#include "platform/component.h"
#include "platform/ref.h"

namespace kudak {

class ShowAfter : public Component {
  KUDAK_COMPONENT(ShowAfter)

  float delay = 1;      // seconds after Start
  Ref<Object> target;   // empty: nothing happens
  bool active = true;   // what the target is set to

  void Fields(FieldVisitor& v) override {
    v("delay", delay);
    v("target", target);
    v("active", active);
  }
  void Start() override;
};

}  // namespace kudak
