// A fixed number of worker threads and a bounded queue of jobs. A job that
// finds the queue full is refused at once rather than left to wait behind
// an unbounded backlog; the caller answers "busy" instead.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kudak::server {

class WorkerPool {
 public:
  WorkerPool(size_t workers, size_t maxQueued);
  ~WorkerPool();  // finishes the running jobs; queued ones are dropped
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // False (and the job dropped) when the queue is full or the pool stops.
  bool TryPost(std::function<void()> job);
  void Stop();

 private:
  void Run();
  std::vector<std::thread> threads_;
  std::deque<std::function<void()>> jobs_;
  size_t maxQueued_;
  bool stopping_ = false;
  std::mutex mutex_;
  std::condition_variable wake_;
};

}  // namespace kudak::server
