/*
 * Makes the classic level components known to the component registry, one `Register` call for each
 * type, and keeps no state of its own.
 */
#include "classic/levels/classic_levels_components.h"

#include "classic/levels/deactiveme.h"
#include "classic/levels/drag_goal.h"
#include "classic/levels/drag_main.h"
#include "classic/levels/drage_qollab.h"
#include "classic/levels/draging.h"
#include "classic/levels/fastchange.h"
#include "classic/levels/game_controler_n.h"
#include "classic/levels/game_manager.h"
#include "classic/levels/maindrop_controller.h"
#include "classic/levels/rotate.h"
#include "classic/levels/savename.h"
#include "classic/levels/scroll_strip.h"
#include "classic/levels/touch_game.h"
#include "classic/levels/touch_spine_game.h"
#include "platform/core/component_registry.h"

namespace kudak {

// A component added to these levels needs its header included above and a line here. `Touchable`,
// the base of `DragMain`, is not registered here; the derived type is.
void RegisterClassicLevelsComponents(ComponentRegistry& r) {
  r.Register<GameManager>();
  r.Register<DragMain>();
  r.Register<TouchSpineGame>();
  r.Register<GameControlerN>();
  r.Register<TouchGame>();
  r.Register<DrageQollab>();
  r.Register<Draging>();
  r.Register<rotate>();
  r.Register<maindropController>();
  r.Register<fastchange>();
  r.Register<savename>();
  r.Register<deactiveme>();
  r.Register<ScrollStrip>();
  r.Register<DragGoal>();
}

}  // namespace kudak
