/*
 * Waits for a socket to become writable while sampling the kernel's count of unacknowledged bytes,
 * and moves the deadline forward whenever that count falls.
 */
#include "send_progress.h"

#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace kudak::server {

int64_t UnacknowledgedBytes(int fd) {
  int queued = 0;
  return ::ioctl(fd, SIOCOUTQ, &queued) == 0 ? queued : -1;
}

bool WaitForRoom(int fd, int stallMs) {
  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + std::chrono::milliseconds(stallMs);
  int64_t queued = UnacknowledgedBytes(fd);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, POLLOUT, 0};
    // Poll does not wake for bytes that drain before the socket counts as writable, so each wait
    // is capped at 200 ms to sample the queue in between; a 1000 ms stall allows about five looks.
    int rc = ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left, 200)));
    if (rc < 0 && errno != EINTR) return false;
    if (rc > 0) return (p.revents & POLLOUT) && !(p.revents & (POLLERR | POLLHUP));
    // No room yet; bytes the client took since the last look restart the clock.
    int64_t now = UnacknowledgedBytes(fd);
    if (now >= 0 && (queued < 0 || now < queued)) deadline = Clock::now() + std::chrono::milliseconds(stallMs);
    queued = now;
  }
}

}  // namespace kudak::server
