/*
 * Logs each distinct message text once, remembering it for the life of the process.
 */
#include "platform/sdl/detail/warn_once.h"

#include <set>

#include "platform/log.h"

namespace kudak::detail {

void WarnOnce(const std::string& message) {
  static std::set<std::string> seen;
  if (seen.insert(message).second) Log::Warning(message);
}

}  // namespace kudak::detail
