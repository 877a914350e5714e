// One request's view of a connection for the HTTP library: the bytes the
// front already read (the request head, perhaps more) come first, then the
// socket. The socket is non-blocking; every read and write waits at most
// its timeout, so a client that stops reading or sending costs a worker no
// longer than that.
#pragma once

#include <httplib.h>

#include <string>

namespace kudak::server {

class ConnectionStream : public httplib::Stream {
 public:
  ConnectionStream(int fd, std::string buffered, int readTimeoutMs, int writeTimeoutMs);

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* ptr, size_t size) override;
  ssize_t write(const char* ptr, size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override { return fd_; }

  bool failed() const { return failed_; }
  // What the request did not consume (a pipelined next request).
  std::string TakeUnread();

 private:
  int fd_;
  std::string buffered_;
  size_t offset_ = 0;
  int readTimeoutMs_, writeTimeoutMs_;
  bool failed_ = false;
};

}  // namespace kudak::server
