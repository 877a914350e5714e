// The class-wide instance of a service that lives for the whole run (the
// settings, audio, overlay and fading services, General): the first copy
// claims it and its object outlives scene loads; a later copy (the
// start-up scene seen again) destroys its own object.
#pragma once

#include "platform/core/ref.h"
#include "platform/core/world.h"

namespace kudak {

// True when `self` is (or has just become) the instance.
template <class T>
bool ClaimServiceInstance(Ref<T>& instance, T& self) {
  if (instance && instance.Get() != &self) {
    self.world().Destroy(self.object());
    return false;
  }
  instance = &self;
  self.world().DontDestroyOnLoad(self.object());
  return true;
}

}  // namespace kudak
