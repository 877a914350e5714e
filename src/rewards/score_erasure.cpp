/*
 * Keeps the phone number of a wanted removal in Prefs until the service has answered without
 * failure. ScoreErasure_Co stores, sends and clears it; Pending lets callers find one to send
 * again, and Drop withdraws it.
 */
#include "rewards/score_erasure.h"

#include "platform/core/log.h"
#include "platform/io/http.h"
#include "platform/io/prefs.h"
#include "platform/io/settings.h"
#include "rewards/leader_board_manager.h"

namespace kudak {

std::string ScoreErasure::Pending(World& world) { return world.System<Prefs>().GetString(kPendingKey); }

void ScoreErasure::Drop(World& world, const std::string& phone) {
  Prefs& prefs = world.System<Prefs>();
  // Without the check for an empty phone, it would equal the empty text that stands for no removal
  // waiting.
  if (phone.empty() || prefs.GetString(kPendingKey) != phone) return;
  prefs.DeleteKey(kPendingKey);
  Log::Info("score erasure: no longer wanted, the child is on the board again");
}

Sequence ScoreErasure_Co(World& world, std::string phone, std::function<void(bool)> done) {
  world.System<Prefs>().SetString(ScoreErasure::kPendingKey, phone);
  std::string address = Settings::Url(world.System<Settings>().scoreService, "api/scores");
  HttpRequest r = world.System<Http>().Delete(address + "?mobile=" + UrlEncode(phone) + "&application_id=" +
                                              std::to_string(leaderBoardManager::kApplicationId));
  co_await r;
  // The address is logged without its query, which keeps the phone number out of the log.
  Log::Info("score erasure " + UrlForLog(address) + ": status " + std::to_string(r.status()));
  const bool confirmed = !r.failed();
  r.Release();
  if (confirmed) {
    Prefs& prefs = world.System<Prefs>();
    // A later removal of another number waits for its own answer.
    if (prefs.GetString(ScoreErasure::kPendingKey) == phone) prefs.DeleteKey(ScoreErasure::kPendingKey);
  }
  // Called last, so a caller that asks Pending from here sees the outcome.
  if (done) done(confirmed);
}

}  // namespace kudak
