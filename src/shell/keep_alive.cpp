/*
 * Claims a shared instance for one component, and exempts the other's object from scene unloading.
 */
#include "shell/keep_alive.h"

#include "platform/core/world.h"
#include "shell/service_instance.h"

namespace kudak {

void General::Awake() { ClaimServiceInstance(instance, *this); }

void DontDestroy::Awake() { world().DontDestroyOnLoad(object()); }

}  // namespace kudak
