#include "shell/keep_alive.h"

#include "platform/world.h"

namespace kudak {

void General::Awake() {
  if (!instance) {
    instance = this;
    world().DontDestroyOnLoad(object());
  } else {
    world().Destroy(object());
  }
}

void DontDestroy::Awake() { world().DontDestroyOnLoad(object()); }

}  // namespace kudak
