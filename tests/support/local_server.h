// Test support for the web layer: a temporary folder, a real kudak-server
// started in it on an ephemeral port (stopped with the object), and a loop
// that steps a world until a request is done.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/io/files.h"
#include "platform/io/http.h"

namespace kudak::testing {

// A fresh folder under the system's temporary directory, removed with it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(std::string_view name) const { return Files::Join(path_, name); }

 private:
  std::string path_;
};

class LocalServer {
 public:
  struct Options {
    std::string config = "{}";         // server.json text
    std::vector<std::string> args;     // extra command-line options
  };
  // The default config turns on the fault paths /fault/500, /fault/stall
  // (stalls 10 s) and /fault/cut.
  LocalServer();
  explicit LocalServer(Options options);
  ~LocalServer();
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  bool running() const { return pid_ > 0 && port_ > 0; }
  int port() const { return port_; }
  int pid() const { return pid_; }
  std::string Url(std::string_view path) const;  // http://127.0.0.1:PORT + path
  std::string packsDir() const { return dir_ / "packs"; }
  std::string dir() const { return dir_.path(); }
  // Everything the server wrote to stderr so far (its request log).
  std::string Log() const;
  // The server logs a request just after answering it: waits (up to a
  // guard time) until `fragment` is in the log.
  bool WaitForLog(std::string_view fragment) const;
  void Stop();

  static constexpr const char* kFaultConfig =
      R"({"faults": {"serverError": ["/fault/500"], "stall": ["/fault/stall"], "cutShort": ["/fault/cut"],)"
      R"( "stallSeconds": 10}})";

 private:
  TempDir dir_;
  int pid_ = -1;
  int port_ = 0;
};

// Steps the current world frame by frame, letting the network work between
// frames, until `request` is done. False when it is still running after
// `maxSeconds` of real time: a guard against a hung test, not a measure.
bool StepUntilDone(const HttpRequest& request, double maxSeconds = 30);

// A port on loopback that nothing listens on.
int ClosedPort();

// Sends raw bytes to 127.0.0.1:port and returns the whole answer (for
// requests the engine's client never makes). Send "Connection: close", or
// the answer ends only when the server gives up on the idle connection.
std::string RawExchange(int port, const std::string& request);

}  // namespace kudak::testing
