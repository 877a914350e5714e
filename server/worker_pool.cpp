/*
 * Runs posted jobs on a fixed set of threads that share one queue, one stop flag and one mutex. A
 * job passes from TryPost to the first free thread's Run loop, in posting order.
 */
#include "worker_pool.h"

namespace kudak::server {

WorkerPool::WorkerPool(size_t workers, size_t maxQueued) : maxQueued_(maxQueued) {
  for (size_t i = 0; i < workers; ++i) threads_.emplace_back([this] { Run(); });
}

WorkerPool::~WorkerPool() { Stop(); }

bool WorkerPool::TryPost(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ || jobs_.size() >= maxQueued_) return false;
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
  return true;
}

void WorkerPool::Stop() {
  // Filled under the lock but destroyed after the joins, so the destructors of dropped jobs run
  // without the mutex held.
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    dropped.swap(jobs_);
  }
  wake_.notify_all();
  for (std::thread& t : threads_)
    if (t.joinable()) t.join();
  // Jobs own what they were given (sockets): destroying them releases it.
}

void WorkerPool::Run() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}

}  // namespace kudak::server
