/*
 * Hands the three component types of the Colours game to the registry, so that scene data can use
 * them.
 */
#include "games/colors/colors_components.h"

#include "games/colors/bucket.h"
#include "games/colors/middle_bucket.h"
#include "games/colors/rangha_gameplay.h"
#include "platform/core/component_registry.h"

namespace kudak {

void RegisterColorsComponents(ComponentRegistry& r) {
  r.Register<Bucket>();
  r.Register<MiddleBucket>();
  r.Register<Rangha_GamePlay>();
}

}  // namespace kudak
