// The classic world's level components: the number characters story and
// the puzzle levels' controller and touch activities.
#pragma once

namespace kudak {
class ComponentRegistry;
void RegisterClassicLevelsComponents(ComponentRegistry& registry);
}  // namespace kudak
