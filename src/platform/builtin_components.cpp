#include "platform/builtin_components.h"

#include "platform/component_registry.h"

namespace kudak {

void RegisterBuiltinComponents(ComponentRegistry& /*registry*/) {}

}  // namespace kudak
