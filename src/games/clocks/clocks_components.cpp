/*
 * Makes Clock_GamePlay known to the component registry that the caller passes in.
 */
#include "games/clocks/clocks_components.h"

#include "games/clocks/clock_gameplay.h"
#include "platform/core/component_registry.h"

namespace kudak {

void RegisterClocksComponents(ComponentRegistry& r) { r.Register<Clock_GamePlay>(); }

}  // namespace kudak
