/*
 * Both components do their whole work in Awake; neither has per-frame code.
 */
#include "kit/keep_alive.h"

#include "platform/core/world.h"
#include "kit/service_instance.h"

namespace kudak {

void General::Awake() { ClaimServiceInstance(instance, *this); }

void DontDestroy::Awake() { world().DontDestroyOnLoad(object()); }

}  // namespace kudak
