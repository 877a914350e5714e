#include "kit/my_utilities.h"

#include "platform/render/camera.h"
#include "platform/core/log.h"

namespace kudak {

SeededRandom& MyUtilities::AppRandom() {
  // Without a world there is nothing to be random about; a fixed generator
  // keeps the call safe.
  static SeededRandom fallback(1);
  World* w = World::Current();
  return w ? w->random() : fallback;
}

Vec2 MyUtilities::GetWorldPosition(Vec2 screenPosition) {
  World* w = World::Current();
  if (!w) return screenPosition;
  // Without a camera, the mapping the scene is drawn and tap-tested with.
  if (!Camera::Main(*w)) Log::WarningOnce("GetWorldPosition: no camera in the scene");
  return ScreenToWorldPoint(*w, screenPosition);
}

}  // namespace kudak
