/*
 * Adds the fruit stall's component types to the registry that scene files draw on; a new component
 * of the stall needs its own line here.
 */
#include "games/fruit_buyers/fruit_buyers_components.h"

#include "games/fruit_buyers/dokkan_gameplay.h"
#include "games/fruit_buyers/dragged_fruit.h"
#include "games/fruit_buyers/kharidar.h"
#include "games/fruit_buyers/sabade_mive.h"
#include "platform/core/component_registry.h"

namespace kudak {

void RegisterFruit_buyersComponents(ComponentRegistry& r) {
  r.Register<Kharidar>();
  r.Register<FruitType>();
  r.Register<SabadeMive>();
  r.Register<DraggedFruit>();
  r.Register<Dokkan_GamePlay>();
}

}  // namespace kudak
