/*
 * Lets the HTTP library read a request and write its answer over a non-blocking socket as if the
 * calls blocked, with time limits. Reads drain the bytes handed to the constructor before touching
 * the socket; writes send everything or fail for good. The start of the answer is kept as it
 * passes, so that its status and closing header can be read back afterwards, and TakeUnread
 * returns the buffered bytes left over.
 */
#include "connection_stream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "send_progress.h"

namespace kudak::server {
namespace {

// Hang-ups and errors count as ready, so the caller's next socket call reports them. False means
// the time ran out or poll itself failed.
bool WaitFor(int fd, short events, int timeoutMs) {
  pollfd p{fd, events, 0};
  int rc;
  do rc = ::poll(&p, 1, timeoutMs);
  while (rc < 0 && errno == EINTR);
  return rc > 0 && (p.revents & (events | POLLHUP | POLLERR));
}

// For any other address family, ip becomes empty and port keeps its value.
void Address(const sockaddr_storage& a, std::string& ip, int& port) {
  char text[INET6_ADDRSTRLEN] = {};
  if (a.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(a);
    ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    port = ntohs(v4.sin_port);
  } else if (a.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(a);
    ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    port = ntohs(v6.sin6_port);
  }
  ip = text;
}

}  // namespace

ConnectionStream::ConnectionStream(int fd, std::string buffered, int readTimeoutMs, int writeTimeoutMs)
    : fd_(fd), buffered_(std::move(buffered)), readTimeoutMs_(readTimeoutMs), writeTimeoutMs_(writeTimeoutMs) {}

bool ConnectionStream::is_readable() const {
  return offset_ < buffered_.size() || WaitFor(fd_, POLLIN, readTimeoutMs_);
}

bool ConnectionStream::is_writable() const { return !failed_ && WaitForRoom(fd_, writeTimeoutMs_); }

ssize_t ConnectionStream::read(char* ptr, size_t size) {
  if (offset_ < buffered_.size()) {
    // Buffered and socket bytes are never mixed in one call, so a read may come back short: with
    // 100 bytes buffered, 80 consumed and 64 asked for, it returns 20.
    size_t n = std::min(size, buffered_.size() - offset_);
    std::memcpy(ptr, buffered_.data() + offset_, n);
    offset_ += n;
    return static_cast<ssize_t>(n);
  }
  for (;;) {
    ssize_t n = ::recv(fd_, ptr, size, 0);
    // Zero, when bytes were asked for, means the peer has finished sending; it is not marked as a
    // failure.
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    if ((errno != EAGAIN && errno != EWOULDBLOCK) || !WaitFor(fd_, POLLIN, readTimeoutMs_)) {
      failed_ = true;
      return -1;
    }
  }
}

ssize_t ConnectionStream::write(const char* ptr, size_t size) {
  constexpr size_t kHeadKept = 8192;
  // Recorded before sending, so the status may be known even if the send fails. Recording stops at
  // the blank line that ends the head, or at 8192 bytes.
  if (answerHead_.size() < kHeadKept && answerHead_.find("\r\n\r\n") == std::string::npos)
    answerHead_.append(ptr, std::min(size, kHeadKept - answerHead_.size()));
  size_t sent = 0;
  while (!failed_ && sent < size) {
    // MSG_NOSIGNAL turns a closed connection into an error return instead of a SIGPIPE, which by
    // default ends the process.
    ssize_t n = ::send(fd_, ptr + sent, size - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitForRoom(fd_, writeTimeoutMs_)) {
      continue;
    } else {
      failed_ = true;
    }
  }
  // A partial send is reported as -1, and failed_ stays set, so later writes return -1 without
  // trying the socket.
  return failed_ ? -1 : static_cast<ssize_t>(size);
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage a{};
  socklen_t len = sizeof a;
  if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0) Address(a, ip, port);
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage a{};
  socklen_t len = sizeof a;
  if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0) Address(a, ip, port);
}

int ConnectionStream::answerStatus() const {
  // "HTTP/1.1 200 OK"
  if (answerHead_.size() < 12 || !answerHead_.starts_with("HTTP/")) return 0;
  size_t space = answerHead_.find(' ');
  if (space == std::string::npos || space + 4 > answerHead_.size()) return 0;
  int status = 0;
  // In "HTTP/1.1 200 OK" the space is at 8, so positions 9 to 11 are read and status grows 2, 20,
  // 200.
  for (size_t i = space + 1; i < space + 4; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(answerHead_[i]))) return 0;
    status = status * 10 + (answerHead_[i] - '0');
  }
  return status;
}

bool ConnectionStream::answerCloses() const {
  std::string lower(answerHead_.size(), ' ');
  std::transform(answerHead_.begin(), answerHead_.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // The line breaks on both sides make it match a whole header line, not part of another;
  // lowercasing covers any spelling of the name and value.
  return lower.find("\r\nconnection: close\r\n") != std::string::npos;
}

std::string ConnectionStream::TakeUnread() {
  std::string rest = buffered_.substr(std::min(offset_, buffered_.size()));
  // Emptying the buffer sends later reads straight to the socket, and a second call returns
  // nothing.
  buffered_.clear();
  offset_ = 0;
  return rest;
}

}  // namespace kudak::server
