#include "shell/shell_components.h"

#include "platform/component_registry.h"
#include "shell/back_keys.h"
#include "shell/keep_alive.h"
#include "shell/my_touch_manager.h"
#include "shell/screen_helpers.h"

namespace kudak {

void RegisterShellComponents(ComponentRegistry& r) {
  r.Register<MyTouchManager>();
  r.Register<DifferentAspectRatio>();
  r.Register<SpriteText>();
  r.Register<Openurl>();
  r.Register<opensite>();
  r.Register<ClickAgainForExit>();
  r.Register<BackAndroid>();
  r.Register<exitapp>();
  r.Register<resetScene>();
  r.Register<General>();
  r.Register<DontDestroy>();
}

}  // namespace kudak
