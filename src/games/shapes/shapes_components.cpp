/*
 * Registers the piece, the composite and the game controller, one call each; a further component
 * type needs its include and call here.
 */
#include "games/shapes/shapes_components.h"

#include "games/shapes/shape_in_tarkib.h"
#include "games/shapes/shape_spiny_tarkib.h"
#include "games/shapes/tarkib_gameplay.h"
#include "platform/core/component_registry.h"

namespace kudak {

void RegisterShapesComponents(ComponentRegistry& r) {
  r.Register<Shape_Spiny_Tarkib>();
  r.Register<ShapeInTarkib>();
  r.Register<Tarkib_GamePlay>();
}

}  // namespace kudak
