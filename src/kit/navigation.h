// Where the child goes next. A covered change of scene is the app's way to
// move on: the loading cover (the app shell's) carries it while one is up;
// without one the scene loads at once. Where a load that failed leads is
// decided here too: the old scene stays if it is the main menu, or the
// load was the main menu's own; otherwise the main menu is loaded, so a
// broken game never leaves the child on a screen from which nothing leads on.
#pragma once

#include <functional>
#include <string>

#include "platform/core/action.h"
#include "platform/core/world.h"

namespace kudak {

struct SceneLoadFailure;

class Navigation : public WorldSystem {
 public:
  static constexpr const char* kMenu = "Main_Menu";

  explicit Navigation(World& world);

  // Opens `scene` under the cover, which stays `delay` seconds longer.
  void OpenCovered(const std::string& scene, float delay);
  // Carries covered openings: true when it took this one. The cover sets it
  // as it wakes; a cover that is gone answers false.
  using Cover = std::function<bool(const std::string& scene, float delay)>;
  void SetCover(Cover cover) { cover_ = std::move(cover); }

 private:
  void OnSceneLoadFailed(const SceneLoadFailure& failure);

  Cover cover_;
  Subscription failed_;
};

}  // namespace kudak
