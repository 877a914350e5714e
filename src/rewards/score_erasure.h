// Taking a child's row off the score board: "delete my child's data" and a
// consent turned off both ask the score service to delete the row of the
// stored phone number (DELETE /api/scores?mobile=...&application_id=10).
// A removal is remembered under kPendingKey (the phone number alone) before
// it is sent and forgotten only once the service has confirmed it, so a
// dead network, a closed page or a killed run loses none: it is sent again
// each time the parents' area opens and before every score report of a
// menu or the board.
#pragma once

#include <functional>
#include <string>

#include "platform/core/sequence.h"
#include "platform/core/world.h"

namespace kudak {

struct ScoreErasure {
  static constexpr const char* kPendingKey = "erasePending";

  // The phone number of the removal still waiting for the service; "".
  static std::string Pending(World& world);
  // The child is on the board again under `phone`: its waiting removal
  // would take her off, so it goes.
  static void Drop(World& world, const std::string& phone);
};

// Remembers the removal of `phone`'s row, sends it, and forgets it once the
// service confirms; `done` (optional) hears whether it did.
Sequence ScoreErasure_Co(World& world, std::string phone, std::function<void(bool)> done);

}  // namespace kudak
