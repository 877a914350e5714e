/*
 * Speaks just enough HTTP/1.1 over one loopback socket to send requests and cut the answers out of
 * the byte stream. Request sends and then reads; Send and Read can also be called apart, so
 * several requests may go out before the first answer is taken. Received bytes gather in buffer_,
 * and what lies beyond one answer stays there for the next Read. A negative fd_ marks the closed
 * state, and there is no reconnecting.
 */
#include "loopback_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>

namespace kudak::server {
namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll takes a negative timeout as leave to wait forever.
int MillisecondsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::max<int64_t>(0, left));
}

// The value of a header in a head, case-insensitively; empty when absent.
std::string HeaderValue(const std::string& head, std::string_view name) {
  std::string lower(head.size(), ' ');
  std::transform(head.begin(), head.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  // The leading line break ties the match to the start of a header line, so the name inside
  // another header's name or value is not found.
  std::string key = "\r\n" + std::string(name) + ":";
  std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
  size_t at = lower.find(key);
  if (at == std::string::npos) return {};
  size_t start = at + key.size(), end = head.find("\r\n", start);
  std::string value = head.substr(start, end - start);
  value.erase(0, value.find_first_not_of(' '));
  return value;
}

}  // namespace

LoopbackConnection::LoopbackConnection(int port, double timeoutSeconds)
    : timeoutMs_(static_cast<int>(timeoutSeconds * 1000)) {
  int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(s);
    return;
  }
  int on = 1;
  ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  timeval tv{timeoutMs_ / 1000, (timeoutMs_ % 1000) * 1000};
  ::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  fd_ = s;
}

LoopbackConnection::~LoopbackConnection() { Close(); }

void LoopbackConnection::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool LoopbackConnection::Send(std::string_view bytes) {
  while (fd_ >= 0 && !bytes.empty()) {
    // send may take only part of the bytes, so the loop goes on with the rest. MSG_NOSIGNAL turns
    // a write to a closed peer into an error instead of a SIGPIPE.
    ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) {
      Close();
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return fd_ >= 0;
}

// False covers a timeout, a socket error and the server's orderly end alike; closing is left to
// Read.
bool LoopbackConnection::Fill() {
  pollfd p{fd_, POLLIN, 0};
  if (fd_ < 0 || ::poll(&p, 1, timeoutMs_) <= 0) return false;
  char chunk[16384];
  ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
  if (n <= 0) return false;
  buffer_.append(chunk, static_cast<size_t>(n));
  return true;
}

std::optional<LoopbackConnection::Answer> LoopbackConnection::Request(std::string_view method,
                                                                      std::string_view pathAndQuery,
                                                                      std::string_view extraHeaders) {
  // Each extra header must bring its own line end, since only the blank line that ends the head is
  // added after them.
  std::string request = std::string(method) + " " + std::string(pathAndQuery) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                        std::string(extraHeaders) + "\r\n";
  if (!Send(request)) return std::nullopt;
  return Read(method);
}

std::optional<LoopbackConnection::Answer> LoopbackConnection::Read(std::string_view method) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs_);
  auto Fail = [&] {
    Close();
    return std::optional<Answer>();
  };
  size_t end;
  // Each Fill may wait the full timeout anew, so the deadline is what stops an answer that
  // trickles in byte by byte.
  while ((end = buffer_.find("\r\n\r\n")) == std::string::npos)
    if (Clock::now() > deadline || !Fill()) return Fail();
  Answer a;
  a.head = buffer_.substr(0, end + 2);
  buffer_.erase(0, end + 4);
  if (!a.head.starts_with("HTTP/1.1 ") || a.head.size() < 12) return Fail();
  a.status = std::atoi(a.head.c_str() + 9);
  std::string lengthText = HeaderValue(a.head, "Content-Length");
  // An answer to HEAD may state the length a GET would have, yet no body follows; waiting for one
  // would time out.
  size_t length = method == "HEAD" || lengthText.empty() ? 0 : std::strtoull(lengthText.c_str(), nullptr, 10);
  while (buffer_.size() < length)
    if (Clock::now() > deadline || !Fill()) return Fail();
  a.body = buffer_.substr(0, length);
  buffer_.erase(0, length);
  std::string connection = HeaderValue(a.head, "Connection");
  a.closing = connection == "close" || connection == "Close";
  if (a.closing) Close();
  return a;
}

// Bytes that still arrive are thrown away, not put in buffer_; an end of stream or an error counts
// as closed.
bool LoopbackConnection::ClosedByServer(double seconds) {
  auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  while (fd_ >= 0) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, MillisecondsLeft(std::chrono::time_point_cast<Clock::duration>(deadline))) <= 0) return false;
    char chunk[4096];
    ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) {
      Close();
      return true;
    }
  }
  return true;
}

}  // namespace kudak::server
