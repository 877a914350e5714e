/*
 * Passes scene changes to the cover or the scene manager, and listens for failed loads from
 * construction on.
 */
#include "kit/navigation.h"

#include "platform/core/log.h"
#include "platform/scene/scene_manager.h"

namespace kudak {

Navigation::Navigation(World& world) : WorldSystem(world) {
  failed_ = world.System<SceneManager>().sceneLoadFailed.Add([this](const SceneLoadFailure& f) { OnSceneLoadFailed(f); });
}

void Navigation::OpenCovered(const std::string& scene, float delay) {
  // A cover that answers true has taken the opening over, so loading here too would ask twice.
  if (cover_ && cover_(scene, delay)) return;
  world().System<SceneManager>().LoadScene(scene);
}

void Navigation::OnSceneLoadFailed(const SceneLoadFailure& failure) {
  const std::string& active = world().System<SceneManager>().activeSceneName();
  // Loading the menu again after its own load failed could repeat without end.
  if (active == kMenu || failure.request == kMenu) {
    Log::Warning("'" + failure.request + "' did not open; staying in " + active);
    return;
  }
  Log::Warning("'" + failure.request + "' did not open; back to " + kMenu);
  world().System<SceneManager>().LoadScene(kMenu);
}

}  // namespace kudak
