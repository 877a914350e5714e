/*
 * Hands the registry the component types of the rewards, the parents' area and its voice list in
 * one call. A new component that scene files should name needs its own line here.
 */
#include "rewards/rewards_components.h"

#include "platform/core/component_registry.h"
#include "rewards/coin_controller.h"
#include "rewards/daily_reward.h"
#include "rewards/leader_board_manager.h"
#include "rewards/parents_area.h"
#include "rewards/parents_voices.h"
#include "rewards/voice_line_cell.h"
#include "rewards/time_manager.h"

namespace kudak {

void RegisterRewardsComponents(ComponentRegistry& r) {
  r.Register<coinController>();
  r.Register<TimeManager>();
  r.Register<DailyReward>();
  r.Register<leaderBoardManager>();
  r.Register<ParentsArea>();
  r.Register<ParentsVoices>();
  r.Register<VoiceLineCell>();
}

}  // namespace kudak
