/*
 * Switches the object in `toast` off through the shared `Show` helper.
 */
#include "classic/levels/deactiveme.h"

#include "classic/levels/level_bits.h"

namespace kudak {

void deactiveme::hide() { classic::Show(toast, false); }

}  // namespace kudak
