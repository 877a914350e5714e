#include "front.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <dirent.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "body_handoff.h"
#include "body_sender.h"
#include "connection_stream.h"
#include "worker_pool.h"

namespace kudak::server {
namespace {

using Clock = std::chrono::steady_clock;

// Longer heads are refused; the library's own limits are tighter still.
constexpr size_t kMaxHeadBytes = 32 << 10;

Clock::duration Span(double seconds) {
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// The cap of a day gives 86400000, which fits an int.
int Milliseconds(double seconds) { return static_cast<int>(std::min(seconds, 86400.0) * 1000); }

// A short final answer sent by the front itself. One try: the socket's
// buffer takes it, or the client was not listening anyway.
void SendAndForget(int fd, const char* answer) { (void)::send(fd, answer, std::strlen(answer), MSG_NOSIGNAL | MSG_DONTWAIT); }

// Whether the head announces a body. Nothing here reads one, so such a
// connection is closed after its answer: its body must not be taken for the
// next request.
bool AnnouncesBody(const std::string& head) {
  // Header names are case-insensitive, so the search runs on a lowered copy. The leading "\r\n" in
  // the patterns ties a match to the start of a header line.
  std::string lower(head.size(), ' ');
  std::transform(head.begin(), head.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  size_t length = lower.find("\r\ncontent-length:");
  if (lower.find("\r\ntransfer-encoding:") != std::string::npos) return true;
  if (length == std::string::npos) return false;
  // 17 is the length of "\r\ncontent-length:". Only a plain "0" directly followed by the line's
  // end counts as no body.
  size_t value = lower.find_first_not_of(" \t", length + 17);
  return value == std::string::npos || lower.compare(value, 2, "0\r") != 0;
}

// A body passed on by the request the worker on this thread answers.
struct PassedBody {
  int file = -1;
  int64_t offset = 0, length = 0;
};
thread_local PassedBody* t_passed = nullptr;

}  // namespace

bool PassBodyOn(int file, int64_t offset, int64_t length) {
  if (!t_passed || t_passed->file >= 0) return false;
  int copy = ::fcntl(file, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return false;
  *t_passed = {copy, offset, length};
  return true;
}

// Owns its descriptor, which closes when the last shared reference goes. It is not copyable, since
// a second owner would close the same number again.
struct Connection {
  explicit Connection(int f) : fd(f) {}
  ~Connection() {
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  int fd;
  std::string buffer;  // bytes of the next request read so far
  Clock::time_point deadline;
  int64_t served = 0;
};

class Front {
 public:
  using Answer = std::function<bool(httplib::Stream&, bool closeConnection, bool& connectionClosed)>;

  Front(const Serving& limits, Answer answer)
      : limits_(limits),
        answer_(std::move(answer)),
        sender_(limits.writeSeconds),
        pool_(static_cast<size_t>(limits.workers), static_cast<size_t>(limits.queuedRequests)) {
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.fd = wake_;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &e);
    thread_ = std::thread([this] { Run(); });
  }
  ~Front() { Stop(); }

  // From the library's accept loop.
  void Adopt(int fd) {
    // Counting before testing keeps parallel calls from passing the cap together. fetch_add
    // returns the old count, so with a cap of 512 the 513th connection sees 512 and is refused.
    if (open_.fetch_add(1) >= limits_.maxConnections) {
      open_.fetch_sub(1);
      SendAndForget(fd, "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      ::close(fd);
      std::fprintf(stderr, "busy: %lld connections open; a new one was refused\n",
                   static_cast<long long>(limits_.maxConnections));
      return;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    Hand(std::make_shared<Connection>(fd));
  }

  void Stop() {
    if (stopped_.exchange(true)) return;
    Wake();
    if (thread_.joinable()) thread_.join();
    pool_.Stop();
    sender_.Stop();
    std::lock_guard lock(handMutex_);
    handed_.clear();
    ::close(epoll_);
    ::close(wake_);
  }

 private:
  using Ref = std::shared_ptr<Connection>;

  void Wake() {
    uint64_t one = 1;
    // Fails only when the counter is full, and then a wake-up is pending.
    [[maybe_unused]] ssize_t written = ::write(wake_, &one, sizeof one);
  }

  // Connections come to the front's thread through here: new ones and
  // those a worker answered and keeps open.
  void Hand(Ref c) {
    {
      std::lock_guard lock(handMutex_);
      // Once stopped, nobody will take from the list, so the connection is released here instead.
      if (stopped_) {
        Release(c);
        return;
      }
      handed_.push_back(std::move(c));
    }
    Wake();
  }

  // Call once per accepted connection: it gives back the place counted in Adopt. The socket itself
  // closes when other copies of the reference are gone too.
  void Release(Ref& c) {
    c.reset();
    open_.fetch_sub(1);
  }

  void Run() {
    std::vector<epoll_event> events(256);
    auto nextSweep = Clock::now();
    while (!stopped_) {
      // The 100 ms limit lets deadlines be checked when no socket is active. An interrupted wait
      // returns -1, and the loop below then does nothing.
      int n = ::epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), 100);
      for (int i = 0; i < n; ++i) {
        if (events[i].data.fd == wake_) TakeHanded();
        else Readable(events[i].data.fd);
      }
      if (Clock::now() >= nextSweep) {
        Sweep();
        nextSweep = Clock::now() + std::chrono::milliseconds(100);
      }
    }
    for (auto& [fd, c] : watched_) Release(c);
    watched_.clear();
  }

  void TakeHanded() {
    uint64_t count;
    // Takes the counter back to zero; nothing pending is no matter.
    [[maybe_unused]] ssize_t got = ::read(wake_, &count, sizeof count);
    std::vector<Ref> taken;
    {
      std::lock_guard lock(handMutex_);
      taken.swap(handed_);
    }
    for (Ref& c : taken) {
      // A pipelined request may already be complete.
      if (HeadComplete(*c)) {
        Dispatch(c);
        continue;
      }
      c->deadline = Clock::now() + Span(c->buffer.empty() ? limits_.keepAliveSeconds : limits_.headSeconds);
      epoll_event e{};
      e.events = EPOLLIN | EPOLLRDHUP;
      e.data.fd = c->fd;
      if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, c->fd, &e) != 0) {
        Release(c);
        continue;
      }
      watched_[c->fd] = std::move(c);
    }
  }

  static bool HeadComplete(const Connection& c) { return c.buffer.find("\r\n\r\n") != std::string::npos; }

  void Unwatch(int fd) { ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr); }

  void Readable(int fd) {
    auto it = watched_.find(fd);
    // An event from the same batch may name a connection that was already dropped.
    if (it == watched_.end()) return;
    Ref& c = it->second;
    // Noted before reading, so the deadline moves at the head's first byte only. Later bytes do
    // not extend it, and a trickling client still runs out of time.
    bool wasIdle = c->buffer.empty();
    char chunk[8192];
    for (;;) {
      ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
      if (n > 0) {
        c->buffer.append(chunk, static_cast<size_t>(n));
        // Checked after each chunk, so the buffer stops at 32768 + 8192 = 40960 bytes at most.
        if (c->buffer.size() > kMaxHeadBytes) break;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      // The client closed (or the connection broke) before a whole head.
      Unwatch(fd);
      Release(c);
      watched_.erase(it);
      return;
    }
    if (HeadComplete(*c)) {
      // Moved out first because c refers into the map entry erased below. Unwatching must come
      // before Dispatch: otherwise this thread could read bytes meant for the worker, and adding
      // the socket again later would fail.
      Ref taken = std::move(c);
      Unwatch(fd);
      watched_.erase(it);
      Dispatch(taken);
    } else if (c->buffer.size() > kMaxHeadBytes) {
      SendAndForget(fd, "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      std::fprintf(stderr, "a request head over %zu bytes; connection closed\n", kMaxHeadBytes);
      Unwatch(fd);
      Release(c);
      watched_.erase(it);
    } else if (wasIdle && !c->buffer.empty()) {
      c->deadline = Clock::now() + Span(limits_.headSeconds);  // the head's clock starts at its first byte
    }
  }

  // Connections whose head (or idle time) ran out are closed: the ones that
  // were sending get a 408 first.
  void Sweep() {
    auto now = Clock::now();
    for (auto it = watched_.begin(); it != watched_.end();) {
      Ref& c = it->second;
      if (now < c->deadline) {
        ++it;
        continue;
      }
      if (!c->buffer.empty()) {
        SendAndForget(c->fd, "HTTP/1.1 408 Request Timeout\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        std::fprintf(stderr, "a request head took longer than %gs; connection closed\n", limits_.headSeconds);
      }
      Unwatch(c->fd);
      Release(c);
      it = watched_.erase(it);
    }
  }

  void Dispatch(Ref c) {
    // The job holds its own reference, so c still keeps the socket open for the 503 if the pool
    // refuses.
    Ref job = c;
    if (pool_.TryPost([this, job]() mutable { Serve(job); })) return;
    SendAndForget(c->fd, "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n"
                         "Retry-After: 1\r\nConnection: close\r\n\r\nbusy\n");
    std::fprintf(stderr, "busy: %lld requests wait for a worker; one was refused\n",
                 static_cast<long long>(limits_.queuedRequests));
    Release(c);
  }

  // On a worker: one request, answered by the library.
  void Serve(Ref& c) {
    std::string head = c->buffer.substr(0, c->buffer.find("\r\n\r\n") + 2);
    bool closeAfter = ++c->served >= limits_.keepAliveRequests || AnnouncesBody(head) || stopped_;
    ConnectionStream stream(c->fd, std::move(c->buffer), Milliseconds(limits_.readSeconds),
                            Milliseconds(limits_.writeSeconds));
    c->buffer.clear();
    bool closed = false;
    PassedBody passed;
    t_passed = &passed;
    bool ok = answer_(stream, closeAfter, closed);
    t_passed = nullptr;
    // After a 400 the rest of what the client sent cannot be trusted to
    // start a request.
    closeAfter = closeAfter || closed || stream.answerCloses() || stream.answerStatus() == 400;
    if (passed.file >= 0) {
      // The body goes from the sender's thread; this worker is free.
      if (stream.failed()) {
        ::close(passed.file);
        Release(c);
        return;
      }
      c->buffer = stream.TakeUnread();
      int fd = c->fd;
      sender_.Send(fd, passed.file, passed.offset, passed.length, [this, c, closeAfter](bool complete) mutable {
        if (complete && !closeAfter && !stopped_) Hand(std::move(c));
        else Release(c);
      });
      return;
    }
    if (!ok || closeAfter || stream.failed()) {
      Release(c);
      return;
    }
    c->buffer = stream.TakeUnread();
    Hand(std::move(c));
  }

  Serving limits_;
  Answer answer_;
  int epoll_ = -1, wake_ = -1;
  std::atomic<int64_t> open_{0};
  std::atomic<bool> stopped_{false};
  std::unordered_map<int, Ref> watched_;  // the front thread's own
  std::mutex handMutex_;
  std::vector<Ref> handed_;
  BodySender sender_;
  WorkerPool pool_;  // after everything its jobs use
  std::thread thread_;
};

FrontedServer::FrontedServer(const Serving& limits) {
  ApplyServing(*this, limits);
  // The accept loop only passes each connection on; it never waits.
  struct Inline : httplib::TaskQueue {
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override {}
  };
  // Must follow ApplyServing, which installs a thread pool in the same member. With Inline, a task
  // runs on the accepting thread itself.
  new_task_queue = [] { return new Inline(); };
  front_ = std::make_unique<Front>(limits, [this](httplib::Stream& strm, bool closeConnection, bool& closed) {
    return process_request(strm, closeConnection, closed, nullptr);
  });
}

FrontedServer::~FrontedServer() { StopServing(); }

void FrontedServer::StopServing() {
  // front_ stays allocated, so the destructor may call this again.
  if (front_) front_->Stop();
}

// Takes over the socket in both outcomes: Adopt closes it when over the cap, otherwise its
// Connection does.
bool FrontedServer::process_and_close_socket(socket_t sock) {
  front_->Adopt(sock);
  return true;
}

bool WidenBacklog(int port) {
  DIR* fds = ::opendir("/proc/self/fd");
  if (!fds) return false;
  bool widened = false;
  while (dirent* entry = ::readdir(fds)) {
    int fd = std::atoi(entry->d_name);
    if (fd <= 2 || fd == ::dirfd(fds)) continue;
    int listening = 0;
    socklen_t size = sizeof listening;
    sockaddr_storage a{};
    socklen_t length = sizeof a;
    if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) != 0)
      continue;
    int bound = a.ss_family == AF_INET    ? ntohs(reinterpret_cast<sockaddr_in&>(a).sin_port)
                : a.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6&>(a).sin6_port)
                                          : -1;
    if (bound == port && ::listen(fd, kListenBacklog) == 0) widened = true;
  }
  ::closedir(fds);
  return widened;
}

void ApplyServing(httplib::Server& server, const Serving& limits) {
  // Splits seconds for the library's two-part timeouts: 2.5 becomes 2 and 500000.
  auto Whole = [](double s) { return static_cast<time_t>(s); };
  auto Micro = [](double s) { return static_cast<time_t>((s - static_cast<double>(static_cast<time_t>(s))) * 1e6); };
  server.set_tcp_nodelay(true);
  server.set_read_timeout(Whole(limits.readSeconds), Micro(limits.readSeconds));
  server.set_write_timeout(Whole(limits.writeSeconds), Micro(limits.writeSeconds));
  // Fractions are cut off here, so 0.5 would become 0 without the minimum of 1.
  server.set_keep_alive_timeout(std::max<time_t>(1, Whole(limits.keepAliveSeconds)));
  server.set_keep_alive_max_count(static_cast<size_t>(limits.keepAliveRequests));
  // Copied by value because the factory may run after limits is gone.
  size_t workers = static_cast<size_t>(limits.workers);
  server.new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
}

}  // namespace kudak::server
