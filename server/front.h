// The plain-HTTP front of kudak-server. The library's accept loop hands
// each new connection here. One thread watches every open connection with
// epoll and collects request heads without holding a worker, so a client
// that trickles its head, or idles between requests, costs a descriptor and
// a small buffer, never a thread. A complete head goes to the bounded worker
// pool, which answers it through the library and hands a kept-open
// connection back. Heads have a deadline; open connections and queued
// requests are capped, and what is over a cap is refused at once.
#pragma once

#include <httplib.h>

#include <memory>

#include "config.h"

namespace kudak::server {

class Front;

class FrontedServer : public httplib::Server {
 public:
  explicit FrontedServer(const Serving& limits);
  ~FrontedServer() override;
  FrontedServer(const FrontedServer&) = delete;
  FrontedServer& operator=(const FrontedServer&) = delete;

  // Closes every connection and joins the workers; call once listening ended.
  void StopServing();

 private:
  bool process_and_close_socket(socket_t sock) override;
  std::unique_ptr<Front> front_;
};

// The library listens with a backlog of 5, which a classroom's children
// starting at once overflow; once bound, the listening socket on `port` is
// given kListenBacklog (the system may cap it at net.core.somaxconn).
constexpr int kListenBacklog = 1024;
bool WidenBacklog(int port);

// The library's own threads (the TLS server): a fixed pool, the same
// timeouts, no Nagle delay between an answer's headers and its body.
void ApplyServing(httplib::Server& server, const Serving& limits);

}  // namespace kudak::server
