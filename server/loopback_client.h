// A minimal HTTP/1.1 client for 127.0.0.1 only, kept beside the server for
// its load tests and the load benchmark: one kept-open connection, one
// request after another, answers framed by Content-Length. Every wait is
// bounded by the connection's timeout.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kudak::server {

class LoopbackConnection {
 public:
  LoopbackConnection(int port, double timeoutSeconds);
  ~LoopbackConnection();
  LoopbackConnection(const LoopbackConnection&) = delete;
  LoopbackConnection& operator=(const LoopbackConnection&) = delete;

  bool connected() const { return fd_ >= 0; }

  struct Answer {
    int status = 0;
    std::string head;  // status line and headers
    std::string body;
    bool closing = false;  // the server said "Connection: close"
  };
  // GET (or HEAD) of a path on the same connection; nullopt when the
  // connection fails, times out or the answer is malformed (the connection
  // is then closed).
  std::optional<Answer> Request(std::string_view method, std::string_view pathAndQuery,
                                std::string_view extraHeaders = {});
  // Raw bytes, for clients that misbehave on purpose (or pipeline), and
  // the next answer on the connection (`method` tells whether it has a body).
  bool Send(std::string_view bytes);
  std::optional<Answer> Read(std::string_view method = "GET");
  // True once the server has closed the connection (waits up to `seconds`).
  bool ClosedByServer(double seconds);

 private:
  bool Fill();  // reads more into buffer_, within the timeout
  void Close();
  int fd_ = -1;
  int timeoutMs_;
  std::string buffer_;
};

}  // namespace kudak::server
