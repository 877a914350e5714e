// Registers the rewards' component types (coins, daily reward, score board,
// parents' area) for scene files.
#pragma once

namespace kudak {
class ComponentRegistry;
void RegisterRewardsComponents(ComponentRegistry& registry);
}  // namespace kudak
