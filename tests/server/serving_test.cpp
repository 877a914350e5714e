// How the back end holds many and misbehaving clients: kept-open
// connections answer without a delay per request, clients that trickle
// their request heads neither stall others nor keep a connection for ever,
// and what is over a cap is refused at once instead of waiting.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "local_server.h"
#include "loopback_client.h"

namespace kudak {
namespace {

using server::LoopbackConnection;
using testing::LocalServer;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Clients that send a request line and then one header line now and then,
// never finishing the head, from a thread of their own until destroyed.
class TricklingClients {
 public:
  TricklingClients(int port, int count, std::chrono::milliseconds every) {
    for (int i = 0; i < count; ++i) {
      clients_.push_back(std::make_unique<LoopbackConnection>(port, 5));
      clients_.back()->Send("GET /probe HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    }
    feeder_ = std::thread([this, every] {
      while (!done_) {
        std::this_thread::sleep_for(every);
        for (auto& c : clients_) c->Send("X-Slowly: 1\r\n");
      }
    });
  }
  ~TricklingClients() {
    done_ = true;
    feeder_.join();
  }
  LoopbackConnection& operator[](size_t i) { return *clients_[i]; }

 private:
  std::vector<std::unique_ptr<LoopbackConnection>> clients_;
  std::atomic<bool> done_{false};
  std::thread feeder_;
};

TEST(Serving, KeptOpenConnectionAnswersRequestAfterRequestWithoutADelayEach) {
  LocalServer server({"{}", {}});
  ASSERT_TRUE(server.running()) << server.Log();
  LoopbackConnection c(server.port(), 10);
  ASSERT_TRUE(c.connected());
  auto start = Clock::now();
  for (int i = 0; i < 50; ++i) {
    auto a = c.Request("GET", i % 2 ? "/servertime.php" : "/probe");
    ASSERT_TRUE(a) << "request " << i;
    EXPECT_EQ(a->status, 200);
    ASSERT_FALSE(a->closing) << "the server closed the kept-open connection after " << i + 1 << " requests";
  }
  // A delayed acknowledgement per answer would add up to about 2 s.
  EXPECT_LT(SecondsSince(start), 1.0);
}

TEST(Serving, ClientsTricklingTheirHeadsDoNotStallOthers) {
  LocalServer server({"{}", {}});
  ASSERT_TRUE(server.running()) << server.Log();
  TricklingClients slow(server.port(), 100, std::chrono::milliseconds(500));
  auto start = Clock::now();
  for (int i = 0; i < 20; ++i) {
    LoopbackConnection c(server.port(), 4);
    auto a = c.Request("GET", "/probe");
    ASSERT_TRUE(a) << "request " << i << " got no answer while slow clients were connected";
    EXPECT_EQ(a->status, 200);
  }
  EXPECT_LT(SecondsSince(start), 3.0);
}

TEST(Serving, AHeadThatTakesTooLongEndsItsConnectionWith408) {
  LocalServer server({R"({"serving": {"headSeconds": 1}})", {}});
  ASSERT_TRUE(server.running()) << server.Log();
  TricklingClients slow(server.port(), 1, std::chrono::milliseconds(200));
  // Still sending, yet cut off: the deadline covers the whole head.
  EXPECT_TRUE(slow[0].ClosedByServer(8));
  EXPECT_TRUE(server.WaitForLog("a request head took longer than 1s"));
}

TEST(Serving, ConnectionsOverTheCapAreRefusedAtOnce) {
  LocalServer server({R"({"serving": {"maxConnections": 3}})", {}});
  ASSERT_TRUE(server.running()) << server.Log();
  std::vector<std::unique_ptr<LoopbackConnection>> idle;
  for (int i = 0; i < 3; ++i) {
    idle.push_back(std::make_unique<LoopbackConnection>(server.port(), 5));
    ASSERT_EQ(idle.back()->Request("GET", "/probe")->status, 200);  // adopted before the next connects
  }
  LoopbackConnection over(server.port(), 5);
  auto refused = over.Request("GET", "/probe");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 503);
  idle.clear();
  // The freed places are taken again once the front has seen them close.
  bool answered = false;
  for (int i = 0; i < 100 && !answered; ++i) {
    LoopbackConnection again(server.port(), 5);
    auto a = again.Request("GET", "/probe");
    answered = a && a->status == 200;
    if (!answered) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(answered);
}

TEST(Serving, RequestsOverTheQueueAreRefusedNotLeftWaiting) {
  LocalServer server({R"({"serving": {"workers": 1, "queuedRequests": 1},
                        "faults": {"stall": ["/fault/stall"], "stallSeconds": 3}})",
                      {}});
  ASSERT_TRUE(server.running()) << server.Log();
  // The only worker stalls in an answer; the next request waits its turn.
  LoopbackConnection stalled(server.port(), 5), waiting(server.port(), 10), over(server.port(), 5);
  ASSERT_TRUE(stalled.Send("GET /fault/stall HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(waiting.Send("GET /probe HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  auto start = Clock::now();
  auto refused = over.Request("GET", "/probe");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 503);
  EXPECT_LT(SecondsSince(start), 2.0) << "refused at once, not after the stall";
  EXPECT_TRUE(server.WaitForLog("busy: 1 requests wait for a worker"));
}

TEST(Serving, PipelinedRequestsAreAnsweredInOrder) {
  LocalServer server({"{}", {}});
  ASSERT_TRUE(server.running()) << server.Log();
  LoopbackConnection c(server.port(), 5);
  // Both in one send: the second is already read when the first is answered.
  ASSERT_TRUE(c.Send("GET /probe HTTP/1.1\r\nHost: x\r\n\r\nGET /cliptime.php HTTP/1.1\r\nHost: x\r\n\r\n"));
  auto first = c.Read();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->body, "ok\n");
  auto second = c.Read();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->body, "4");
  auto third = c.Request("GET", "/probe");
  ASSERT_TRUE(third);
  EXPECT_EQ(third->status, 200);
}

}  // namespace
}  // namespace kudak
