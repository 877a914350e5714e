/*
 * Streams file ranges to many sockets from a single epoll loop. Send queues a job under the mutex
 * and rings an eventfd; the thread moves it into running_, pushes bytes until the socket is full,
 * and comes back when epoll reports room. A regular sweep drops clients that make no progress. A
 * job leaves running_ only through Finish, which runs its callback.
 */
#include "body_sender.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/sendfile.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>

#include "send_progress.h"

namespace kudak::server {
namespace {

using Clock = std::chrono::steady_clock;

// One call's share, so one fast client cannot keep the others waiting.
constexpr int64_t kChunk = int64_t{1} << 20;

}  // namespace

// Owns file and closes it when destroyed; the socket is only borrowed. offset is the next byte to
// send, end is one past the last.
struct BodySender::Job {
  int socket = -1, file = -1;
  off_t offset = 0;
  int64_t end = 0;
  Done done;
  int64_t queued = -1;  // unacknowledged bytes at the last look
  Clock::time_point deadline;
  ~Job() {
    if (file >= 0) ::close(file);
  }
};

BodySender::BodySender(double stallSeconds) : stallSeconds_(stallSeconds) {
  epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
  // Non-blocking because Run's last TakeNew may read it when an earlier one has already emptied
  // the counter.
  wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  epoll_event e{};
  e.events = EPOLLIN;
  e.data.fd = wake_;
  ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &e);
  // Started last, since Run uses both descriptors at once.
  thread_ = std::thread([this] { Run(); });
}

BodySender::~BodySender() {
  Stop();
  ::close(epoll_);
  ::close(wake_);
}

void BodySender::Send(int socket, int file, int64_t offset, int64_t length, Done done) {
  auto job = std::make_unique<Job>();
  job->socket = socket;
  job->file = file;
  job->offset = static_cast<off_t>(offset);
  job->end = offset + length;
  job->done = std::move(done);
  {
    std::lock_guard lock(mutex_);
    // stopped_ is set under this same lock, so a job is either queued in time for Run's last
    // TakeNew or refused below.
    if (!stopped_) {
      new_.push_back(std::move(job));
      job = nullptr;
    }
  }
  if (job) {
    job->done(false);
    return;
  }
  uint64_t one = 1;
  [[maybe_unused]] ssize_t written = ::write(wake_, &one, sizeof one);  // the eventfd's counter takes it
}

void BodySender::Stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopped_) return;
    stopped_ = true;
  }
  uint64_t one = 1;
  [[maybe_unused]] ssize_t written = ::write(wake_, &one, sizeof one);  // the eventfd's counter takes it
  if (thread_.joinable()) thread_.join();
}

void BodySender::Run() {
  std::vector<epoll_event> events(256);
  auto nextSweep = Clock::now();
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stopped_) break;
    }
    // The 100 ms limit lets the sweep run even when no socket has room.
    int n = ::epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), 100);
    for (int i = 0; i < n; ++i) {
      if (events[i].data.fd == wake_) {
        TakeNew();
      } else if (auto it = running_.find(events[i].data.fd); it != running_.end()) {
        if (events[i].events & (EPOLLERR | EPOLLHUP)) Finish(it->first, false);
        else Pump(*it->second);
      }
    }
    if (Clock::now() >= nextSweep) {
      Sweep();
      nextSweep = Clock::now() + std::chrono::milliseconds(100);
    }
  }
  TakeNew();
  while (!running_.empty()) Finish(running_.begin()->first, false);
}

void BodySender::TakeNew() {
  uint64_t count;
  // The counter is reset before the swap: a job queued after the swap rings again, whereas the
  // opposite order could swallow its wake-up and leave it waiting.
  [[maybe_unused]] ssize_t got = ::read(wake_, &count, sizeof count);  // empty: nothing was new
  std::vector<std::unique_ptr<Job>> taken;
  {
    std::lock_guard lock(mutex_);
    taken.swap(new_);
  }
  for (auto& job : taken) {
    Job& j = *job;
    int socket = j.socket;
    j.deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(stallSeconds_));
    epoll_event e{};
    e.events = EPOLLOUT;
    e.data.fd = socket;
    if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, socket, &e) != 0) {
      job->done(false);
      continue;
    }
    running_[socket] = std::move(job);
    Pump(j);
  }
}

void BodySender::Pump(Job& job) {
  while (job.offset < job.end) {
    // sendfile advances job.offset itself. With 2,500,000 bytes to send and a socket that takes
    // everything, the calls ask for 1,048,576, 1,048,576 and 402,848.
    ssize_t n = ::sendfile(job.socket, job.file, &job.offset, static_cast<size_t>(std::min(kChunk, job.end - job.offset)));
    if (n > 0) {
      // Room for more means the client took bytes.
      job.deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(stallSeconds_));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      job.queued = UnacknowledgedBytes(job.socket);
      return;  // wait for room
    }
    // 0: the file is shorter than it was when the answer's length was set.
    if (n == 0) std::fprintf(stderr, "a pack shrank while it was sent; connection closed\n");
    // Finish destroys the job, so nothing may touch it afterwards.
    Finish(job.socket, false);
    return;
  }
  Finish(job.socket, true);
}

// A client whose socket took no byte (nothing acknowledged) for the stall
// time is let go; one taking bytes, however slowly, is not.
void BodySender::Sweep() {
  auto now = Clock::now();
  auto stall = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(stallSeconds_));
  // Collected first, because Finish erases from running_ and would break the loop above it.
  std::vector<int> stalled;
  for (auto& [socket, job] : running_) {
    int64_t queued = UnacknowledgedBytes(socket);
    // A shrinking queue is progress even before epoll reports room: 300,000 bytes at the last look
    // and 280,000 now moves the deadline, while 300,000 again leaves it. A first valid reading
    // also counts.
    if (queued >= 0 && (job->queued < 0 || queued < job->queued)) job->deadline = now + stall;
    job->queued = queued;
    if (now >= job->deadline) stalled.push_back(socket);
  }
  for (int socket : stalled) {
    std::fprintf(stderr, "a download took no byte for %gs; connection closed\n", stallSeconds_);
    Finish(socket, false);
  }
}

void BodySender::Finish(int socket, bool complete) {
  auto it = running_.find(socket);
  if (it == running_.end()) return;
  std::unique_ptr<Job> job = std::move(it->second);
  running_.erase(it);
  ::epoll_ctl(epoll_, EPOLL_CTL_DEL, socket, nullptr);
  // The callback outlives the job, so the file is closed and the socket is out of epoll before it
  // runs.
  Done done = std::move(job->done);
  job.reset();
  done(complete);
}

}  // namespace kudak::server
