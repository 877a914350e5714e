// kudak-server's routes: the update, time, clip-time and score services,
// the pack server, the probe and the gift picture, plus the fault paths
// for tests. The state is shared by the server's worker threads; the score
// store locks itself and everything else is read-only once serving starts.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "config.h"
#include "scores.h"

namespace httplib { class Server; }

namespace kudak::server {

struct ServiceState {
  ServerConfig config;
  std::unique_ptr<ScoreStore> scores;
  std::string packsRoot;  // the packs folder, links resolved; empty: no packs are served
  std::string giftPng;
  bool tls = false;
  std::atomic<bool> stopping{false};  // ends stalled answers at shutdown
};

// Routes, limits and the request log (method, path, status on stderr;
// never the query, which carries children's names and phone numbers).
void InstallRoutes(httplib::Server& server, ServiceState& state);

}  // namespace kudak::server
