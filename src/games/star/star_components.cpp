/*
 * Hands StarGame, the one component registered here, to the given registry.
 */
#include "games/star/star_components.h"

#include "games/star/star_game.h"
#include "platform/core/component_registry.h"

namespace kudak {

void RegisterStarComponents(ComponentRegistry& r) { r.Register<StarGame>(); }

}  // namespace kudak
