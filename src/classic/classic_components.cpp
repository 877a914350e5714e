#include "classic/classic_components.h"

#include "classic/level_end.h"
#include "classic/level_timer.h"
#include "classic/ui_manager_n.h"
#include "platform/core/component_registry.h"

namespace kudak {

void RegisterClassicComponents(ComponentRegistry& r) {
  r.Register<timer>();
  r.Register<UIManagerN>();
  r.Register<bk>();
  r.Register<LevelEnd>();
}

}  // namespace kudak
