// A slow link on loopback: a proxy in front of a server that passes what
// the server sends at a fixed rate (its own small receive buffer, so the
// server's send queue backs up as behind a real slow link) and can cut the
// link after a given number of bytes. Requests pass unthrottled.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace kudak::testing {

class ThrottlingProxy {
 public:
  // `cuts`: counts of answer bytes (over every connection) after which the
  // connection then open is cut, each once.
  ThrottlingProxy(int upstreamPort, int64_t bytesPerSecond, std::vector<int64_t> cuts = {});
  ~ThrottlingProxy();
  ThrottlingProxy(const ThrottlingProxy&) = delete;
  ThrottlingProxy& operator=(const ThrottlingProxy&) = delete;

  int port() const { return port_; }
  int64_t bytesPassed() const { return passed_; }
  int cutsMade() const { return cutsMade_; }
  int connections() const { return connections_; }

 private:
  void Accept();
  void Carry(int client);

  int upstream_;
  int64_t rate_;
  std::mutex cutsMutex_;
  std::vector<int64_t> cuts_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int64_t> passed_{0};
  std::atomic<int> cutsMade_{0}, connections_{0};
  std::mutex threadsMutex_;
  std::vector<std::thread> threads_;
  std::thread acceptor_;
};

}  // namespace kudak::testing
