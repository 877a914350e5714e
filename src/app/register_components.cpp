#include "app/app.h"

namespace kudak {

void RegisterGameComponents(World& /*world*/) {}

}  // namespace kudak
