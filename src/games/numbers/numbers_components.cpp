/*
 * Hands the registry each component class of the numbers menu and games, one Register call per
 * type. A new component joins by adding its include above and one more call in the function below.
 */
#include "games/numbers/numbers_components.h"

#include "games/numbers/aadad_menu.h"
#include "games/numbers/ballon.h"
#include "games/numbers/ballons_gameplay.h"
#include "games/numbers/bubble.h"
#include "games/numbers/bubbles_gameplay.h"
#include "games/numbers/card.h"
#include "games/numbers/cards_gameplay.h"
#include "games/numbers/fly_by.h"
#include "platform/core/component_registry.h"

namespace kudak {

void RegisterNumbersComponents(ComponentRegistry& r) {
  r.Register<AadadMenu>();
  r.Register<Ballon>();
  r.Register<Ballons_GamePlay>();
  r.Register<Bubble>();
  r.Register<Bubbles_GamePlay>();
  r.Register<Card>();
  r.Register<Cards_GamePlay>();
  r.Register<FlyBy>();
}

}  // namespace kudak
