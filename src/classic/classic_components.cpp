/*
 * Hands the classic world's component types to the registry, the level types through their own
 * function first and the others one by one.
 */
#include "classic/classic_components.h"

#include "classic/entry_scenes.h"
#include "classic/hub_life.h"
#include "classic/hub_navigation.h"
#include "classic/hub_strip.h"
#include "classic/level_end.h"
#include "classic/level_timer.h"
#include "classic/levels/classic_levels_components.h"
#include "classic/progress_map.h"
#include "classic/star_timers.h"
#include "classic/ui_manager_n.h"
#include "platform/core/component_registry.h"

namespace kudak {

// A new classic component needs its own line here or in the levels' function. Each class is passed
// as a template argument, so its header has to be included above. The list holds types only; no
// component is created here.
void RegisterClassicComponents(ComponentRegistry& r) {
  RegisterClassicLevelsComponents(r);
  r.Register<timer>();
  r.Register<UIManagerN>();
  r.Register<bk>();
  r.Register<LevelEnd>();
  r.Register<LevelLoaderp>();
  r.Register<LevelLoader>();
  r.Register<GoAnimLayoutMain>();
  r.Register<golayout>();
  r.Register<backformain>();
  r.Register<Unlocker>();
  r.Register<StarCounter>();
  r.Register<StarControler>();
  r.Register<GuideControl>();
  r.Register<buttonDropController>();
  r.Register<sytemTime>();
  r.Register<touchmain>();
  r.Register<backgroundLoop>();
  r.Register<HubStrip>();
  r.Register<DayNight>();
  r.Register<score>();
  r.Register<Countdown>();
  r.Register<CountdownScript>();
  r.Register<introToMain>();
  r.Register<introAuto>();
  r.Register<VideoController>();
  r.Register<intro>();
  r.Register<loading>();
  r.Register<loadscene>();
}

}  // namespace kudak
