/*
 * Listens on a loopback port the system picks and relays each accepted connection to the upstream
 * port on a thread of its own, pacing only the answer direction. The constructor starts the accept
 * thread, which starts one Carry thread per client; the destructor raises stopping_, which both
 * loops check between polls of at most 50 ms, then joins them. The byte count and cut list are
 * shared, so a cut hits whichever connection finds the total at the mark.
 */
#include "throttling_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace kudak::testing {
namespace {

using Clock = std::chrono::steady_clock;

sockaddr_in Loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

bool SendAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    // A send may take only part of the bytes, hence the loop; MSG_NOSIGNAL turns a closed peer
    // into an error instead of a SIGPIPE that would end the test process.
    ssize_t k = ::send(fd, p, n, MSG_NOSIGNAL);
    if (k <= 0) return false;
    p += k;
    n -= static_cast<size_t>(k);
  }
  return true;
}

}  // namespace

ThrottlingProxy::ThrottlingProxy(int upstreamPort, int64_t bytesPerSecond, std::vector<int64_t> cuts)
    : upstream_(upstreamPort), rate_(bytesPerSecond), cuts_(std::move(cuts)) {
  // Carry looks only at the front, so the cuts must be in ascending order.
  std::sort(cuts_.begin(), cuts_.end());
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a = Loopback(0);
  socklen_t len = sizeof a;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 64) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    return;
  // Set only once listening works; after a failure port() stays 0 and no thread runs.
  port_ = ntohs(a.sin_port);
  acceptor_ = std::thread([this] { Accept(); });
}

ThrottlingProxy::~ThrottlingProxy() {
  stopping_ = true;
  ::shutdown(listener_, SHUT_RDWR);
  // Joined first, so nothing is added to threads_ while the loop below walks it.
  if (acceptor_.joinable()) acceptor_.join();
  ::close(listener_);
  std::lock_guard lock(threadsMutex_);
  for (auto& t : threads_) t.join();
}

void ThrottlingProxy::Accept() {
  while (!stopping_) {
    pollfd p{listener_, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    ++connections_;
    std::lock_guard lock(threadsMutex_);
    threads_.emplace_back([this, client] { Carry(client); });
  }
}

// One connection: the request bytes go up as they come; the answer comes
// down in slices of a twentieth of a second's worth.
void ThrottlingProxy::Carry(int client) {
  int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int small = 16 << 10;  // set before connecting, so the window stays small
  ::setsockopt(server, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  ::setsockopt(client, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  sockaddr_in a = Loopback(upstream_);
  if (::connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(server);
    ::close(client);
    return;
  }
  // At least one byte, so rates below 20 still move.
  const int64_t slice = std::max<int64_t>(1, rate_ / 20);
  std::vector<char> buffer(static_cast<size_t>(std::max<int64_t>(slice, 4096)));
  auto next = Clock::now();
  bool open = true;
  while (open && !stopping_) {
    pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
    if (wait > 0) p[1].events = 0;  // the link is busy with the last slice
    if (::poll(p, 2, static_cast<int>(std::clamp<int64_t>(wait, 1, 50))) < 0) break;
    if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      ssize_t n = ::recv(client, buffer.data(), buffer.size(), 0);
      if (n <= 0 || !SendAll(server, buffer.data(), static_cast<size_t>(n))) break;
    }
    if (Clock::now() < next || !(p[1].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    int64_t want = slice;
    {
      std::lock_guard lock(cutsMutex_);
      // Shortens the read to end on the mark: with a cut at 12000, 10000 passed and a slice of
      // 5000, it asks for 2000.
      if (!cuts_.empty()) want = std::min(want, cuts_.front() - passed_);
    }
    // When the total already stands at or past the mark, nothing is read and n = 0 falls through
    // to the cut below.
    ssize_t n = want > 0 ? ::recv(server, buffer.data(), static_cast<size_t>(want), 0) : 0;
    if (n <= 0 && want > 0) break;
    if (n > 0 && !SendAll(client, buffer.data(), static_cast<size_t>(n))) break;
    passed_ += n;
    // 5000 bytes at 100000 per second hold the next read back 50 ms.
    next = Clock::now() + std::chrono::microseconds(n * 1000000 / rate_);
    std::lock_guard lock(cutsMutex_);
    if (!cuts_.empty() && passed_ >= cuts_.front()) {
      cuts_.erase(cuts_.begin());
      ++cutsMade_;
      open = false;  // the link drops: both sides see the connection end
    }
  }
  // A reset, as a dropped link looks to the client.
  linger hard{1, 0};
  ::setsockopt(client, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  ::close(client);
  ::close(server);
}

}  // namespace kudak::testing
