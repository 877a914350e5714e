// Sends file bodies (packs) from one thread of its own: each socket gets
// what it can take whenever it has room (sendfile, no copy), so a child on
// a slow link costs a descriptor and no worker, however long the download.
// A send ends when the client has taken no byte for the stall time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace kudak::server {

class BodySender {
 public:
  // Runs on the sender's thread: true once the last byte is sent, false
  // when the client stalled, the connection broke or the sender stopped.
  using Done = std::function<void(bool complete)>;

  explicit BodySender(double stallSeconds);
  ~BodySender();
  BodySender(const BodySender&) = delete;
  BodySender& operator=(const BodySender&) = delete;

  // Sends `length` bytes of `file` from `offset` on the non-blocking
  // `socket`; the file descriptor is the sender's to close.
  void Send(int socket, int file, int64_t offset, int64_t length, Done done);
  // Ends every send still running (each told false) and the thread.
  void Stop();

 private:
  struct Job;
  void Run();
  void TakeNew();
  void Pump(Job& job);
  void Sweep();
  void Finish(int socket, bool complete);

  double stallSeconds_;
  int epoll_ = -1, wake_ = -1;
  bool stopped_ = false;  // under mutex_
  std::mutex mutex_;
  std::vector<std::unique_ptr<Job>> new_;
  std::unordered_map<int, std::unique_ptr<Job>> running_;  // the thread's own
  std::thread thread_;
};

}  // namespace kudak::server
