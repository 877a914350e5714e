// Packs on slow links: a download ends only when the child's side stops
// taking bytes, not when a large send buffer is slow to drain, and slow
// downloads hold no worker, so the time and score services answer at once
// while a classroom downloads.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

#include "local_server.h"
#include "server_fixture.h"
#include "loopback_client.h"
#include "throttling_proxy.h"

namespace kudak {
namespace {

using server::LoopbackConnection;
using testing::LocalServer;
using testing::ThrottlingProxy;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::string Noise(size_t size) {
  std::mt19937 random(7);
  std::string data(size, '\0');
  for (char& c : data) c = static_cast<char>(random());
  return data;
}

TEST(SlowLink, ABigPackArrivesWholeOverALinkSlowerThanTheSendBufferDrains) {
  // The server's send buffer on loopback grows to about 4 MB, as on a fast
  // real link; a third of it takes over two seconds to drain at 512 KB/s,
  // longer than the deadline, though bytes flow all the time.
  LocalServer server({R"({"serving": {"writeSeconds": 1}})", {}});
  ASSERT_TRUE(server.running()) << server.Log();
  const std::string pack = Noise(size_t{4608} << 10);
  Files::WriteAtomic(server.packsDir() + "/big.pack", pack);
  ThrottlingProxy link(server.port(), 512 << 10);
  LoopbackConnection c(link.port(), 15);
  auto start = Clock::now();
  auto answer = c.Request("GET", "/packs/big.pack");
  std::printf("4.5 MB over 512 KB/s: %.1f s\n", SecondsSince(start));
  ASSERT_TRUE(answer) << "cut after " << link.bytesPassed() << " bytes\n" << server.Log();
  EXPECT_EQ(answer->status, 200);
  EXPECT_TRUE(answer->body == pack) << answer->body.size() << " bytes";
}

TEST(SlowLink, AClientThatTakesNothingIsLetGo) {
  LocalServer server({R"({"serving": {"writeSeconds": 1}})", {}});
  ASSERT_TRUE(server.running()) << server.Log();
  Files::WriteAtomic(server.packsDir() + "/big.pack", Noise(size_t{8} << 20));
  LoopbackConnection c(server.port(), 5);
  ASSERT_TRUE(c.Send("GET /packs/big.pack HTTP/1.1\r\nHost: x\r\n\r\n"));
  EXPECT_TRUE(server.WaitForLog("took no byte for 1s")) << server.Log();
}

// Downloads that read `bytesPerSecond` each, from one thread, until destroyed.
class SlowDownloads {
 public:
  SlowDownloads(int port, int count, int64_t bytesPerSecond) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < count; ++i) {
      int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      int small = 32 << 10;
      ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
      if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) continue;
      const char request[] = "GET /packs/big.pack HTTP/1.1\r\nHost: x\r\n\r\n";
      (void)::send(fd, request, sizeof request - 1, MSG_NOSIGNAL);
      fds_.push_back(fd);
    }
    reader_ = std::thread([this, bytesPerSecond] {
      std::vector<char> buffer(static_cast<size_t>(bytesPerSecond / 20));
      while (!done_) {
        auto next = Clock::now() + std::chrono::milliseconds(50);
        for (int fd : fds_)
          if (::recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT) > 0) ++reads_;
        std::this_thread::sleep_until(next);
      }
    });
  }
  ~SlowDownloads() {
    done_ = true;
    reader_.join();
    for (int fd : fds_) ::close(fd);
  }
  size_t count() const { return fds_.size(); }

 private:
  std::vector<int> fds_;
  std::atomic<bool> done_{false};
  std::atomic<int64_t> reads_{0};
  std::thread reader_;
};

TEST(SlowLink, TheTimeServiceAnswersAtOnceWhileFiftyChildrenDownloadSlowly) {
  LocalServer server({"{}", {}});
  ASSERT_TRUE(server.running()) << server.Log();
  // Larger than a send buffer, so no download is handed to the kernel whole.
  Files::WriteAtomic(server.packsDir() + "/big.pack", Noise(size_t{8} << 20));
  SlowDownloads downloads(server.port(), 50, 100 << 10);
  ASSERT_EQ(downloads.count(), 50u);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // every download under way

  LoopbackConnection c(server.port(), 10);
  const testing::Child child{"09120000001", "سارا", "5", "تهران"};
  std::vector<double> waits;
  auto start = Clock::now();
  while (SecondsSince(start) < 3 && waits.size() < 300) {
    auto asked = Clock::now();
    auto answer = c.Request("GET", waits.size() % 2 ? "/servertime.php" : testing::ScoreQuery(child, "40"));
    ASSERT_TRUE(answer && answer->status == 200) << "request " << waits.size() << " failed\n" << server.Log().substr(0, 2000);
    waits.push_back(SecondsSince(asked));
    std::this_thread::sleep_until(asked + std::chrono::milliseconds(10));  // spread over the downloads' time
  }
  std::sort(waits.begin(), waits.end());
  double p99 = waits[waits.size() * 99 / 100];
  std::printf("time and score services under 50 downloads at 100 KB/s: %zu answers, p50 %.1f ms, p99 %.1f ms\n",
              waits.size(), waits[waits.size() / 2] * 1000, p99 * 1000);
  // The figure to read is printed; the bound only catches held workers
  // (a wait for a download to end takes seconds).
  EXPECT_LT(p99, 0.5);
}

}  // namespace
}  // namespace kudak
