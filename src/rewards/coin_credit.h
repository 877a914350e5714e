// Paying a finished task: the scene's coin counter adds to the stored
// total and counts the shown number up. A scene without a counter pays
// nothing and says so in the log.
#pragma once

namespace kudak {

void CreditCoins(int amount);

}  // namespace kudak
