/*
 * Looks the counter up through coinController::Instance at each call, so an amount paid without
 * one is not kept for later.
 */
#include "rewards/coin_credit.h"

#include <string>

#include "platform/core/log.h"
#include "rewards/coin_controller.h"

namespace kudak {

void CreditCoins(int amount) {
  if (coinController* coins = coinController::Instance.Get()) coins->getCoin(amount);
  else Log::Warning("no coin counter in the scene: " + std::to_string(amount) + " coins not credited");
}

}  // namespace kudak
