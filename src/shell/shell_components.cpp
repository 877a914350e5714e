/*
 * Passes each shell component type to the registry as a template argument, so a type added here
 * needs its full header included above.
 */
#include "shell/shell_components.h"

#include "platform/core/component_registry.h"
#include "shell/intro_scene.h"
#include "shell/loading_screen.h"
#include "shell/main_menu_controller.h"
#include "shell/scene_loader.h"
#include "shell/toggle_controller.h"

namespace kudak {

void RegisterShellComponents(ComponentRegistry& r) {
  r.Register<LoadingScreen>();
  r.Register<IntroScene>();
  r.Register<SceneLoader>();
  r.Register<ToggleController>();
  r.Register<MainMenuController>();
}

}  // namespace kudak
