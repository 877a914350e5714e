// One request's view of a connection for the HTTP library: the bytes the
// front already read (the request head, perhaps more) come first, then the
// socket. The socket is non-blocking; a read waits at most its timeout and
// a write at most the write timeout without the client taking a byte, so a
// client that stops reading or sending costs a worker no longer than that.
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
  // The answer's status (0 before its head is written), and whether its
  // head says the connection closes after it.
  int answerStatus() const;
  bool answerCloses() const;
  // What the request did not consume (a pipelined next request).
  std::string TakeUnread();

 private:
  int fd_;
  std::string buffered_;
  size_t offset_ = 0;
  int readTimeoutMs_, writeTimeoutMs_;
  bool failed_ = false;
  std::string answerHead_;  // the first bytes written, up to the end of the head
};

}  // namespace kudak::server
