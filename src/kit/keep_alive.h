// Keep-alive components: General keeps its object (and everything under
// it) alive across scene loads, once per run; DontDestroy keeps its own
// object alive with no duplicate check.
#pragma once

#include "platform/core/component.h"

namespace kudak {

class General : public Component {
  KUDAK_COMPONENT(General)
  inline static Ref<General> instance;
  void Awake() override;
};

class DontDestroy : public Component {
  KUDAK_COMPONENT(DontDestroy)
  void Awake() override;
};

}  // namespace kudak
