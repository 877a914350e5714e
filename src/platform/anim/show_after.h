// ShowAfter: shows (or hides) a target object once its scene has run for a
// number of seconds. Scene data for staged entrances, such as a play button
// that appears after a welcome. It counts frame time while its own object
// is active and acts once.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace kudak {

class ShowAfter : public Component {
  KUDAK_COMPONENT(ShowAfter)

  float delay = 1;      // seconds of frame time
  Ref<Object> target;   // empty: nothing happens
  bool active = true;   // what the target is set to

  void Fields(FieldVisitor& v) override {
    v("delay", delay);
    v("target", target);
    v("active", active);
  }
  void Update() override;

 private:
  float elapsed_ = 0;
  bool done_ = false;
};

}  // namespace kudak
