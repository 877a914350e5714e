/*
 * Runs a real server process for a test and talks to it over loopback. The constructor writes the
 * config, spawns the server with stdout on a pipe and stderr in a log file, and reads the port
 * from the first line; the URL and log methods build on those until Stop ends the process. The
 * free functions step a world until a request is done, find a closed port and exchange raw bytes.
 */
#include "local_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/core/world.h"

extern char** environ;

namespace kudak::testing {

TempDir::TempDir() {
  std::string base = std::filesystem::temp_directory_path().string() + "/kudak-test-XXXXXX";
  // mkdtemp rewrites the X's in place, so it gets a writable, null-terminated copy. On failure the
  // path stays empty and the destructor removes nothing.
  std::vector<char> buf(base.begin(), base.end());
  buf.push_back('\0');
  path_ = ::mkdtemp(buf.data()) ? std::string(buf.data()) : std::string();
}

TempDir::~TempDir() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

LocalServer::LocalServer() : LocalServer(Options{kFaultConfig, {}}) {}

LocalServer::LocalServer(Options options) {
  Files::MakeDirectories(packsDir());
  std::string config = dir_ / "server.json";
  Files::WriteAtomic(config, options.config);
  std::vector<std::string> args = {KUDAK_SERVER_PATH, "--port",  "0",    "--packs", packsDir(),
                                   "--db",            dir_ / "scores.db", "--config", config};
  args.insert(args.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of args, which must not grow or change from here until
  // the spawn.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int out[2];
  if (::pipe(out) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string log = dir_ / "server.log";
  posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  // With the parent's write end closed as well, a server that exits early gives end of file below
  // instead of a wait for the full deadline.
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (rc != 0) {
    ::close(out[0]);
    return;
  }
  pid_ = pid;
  // The first line on stdout is "listening on 127.0.0.1:PORT".
  std::string line;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd p{out[0], POLLIN, 0};
    // Nothing within 100 ms: go round again so the deadline is checked.
    if (::poll(&p, 1, 100) <= 0) continue;
    char c[256];
    ssize_t n = ::read(out[0], c, sizeof c);
    if (n <= 0) break;
    line.append(c, static_cast<size_t>(n));
  }
  ::close(out[0]);
  const std::string prefix = "listening on 127.0.0.1:";
  // Without that line port_ stays 0 and running() is false, even if the process is still alive.
  if (line.starts_with(prefix)) port_ = std::atoi(line.c_str() + prefix.size());
}

LocalServer::~LocalServer() { Stop(); }

void LocalServer::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  // 500 waits of 10 ms give the server about 5 seconds to end on SIGTERM before SIGKILL.
  for (int i = 0; i < 500; ++i) {
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
      // With pid_ back at -1, a second Stop, such as the destructor's, does nothing.
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

std::string LocalServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::string LocalServer::Log() const { return Files::ReadText(dir_ / "server.log").value_or(""); }

bool LocalServer::WaitForLog(std::string_view fragment) const {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (Log().find(fragment) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

bool StepUntilDone(const HttpRequest& request, double maxSeconds) {
  World* world = World::Current();
  if (!world) return false;
  Http& http = world->System<Http>();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
  while (!request.isDone()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    http.Wait(10);
    world->Step();
  }
  return true;
}

int ClosedPort() {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  // sin_port stays 0, so bind picks a free port and getsockname reads back which one.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(s);
  return ntohs(a.sin_port);
}

std::string RawExchange(int port, const std::string& request) {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Each recv waits at most 10 seconds; a timeout ends the loop as a close does, keeping what has
  // arrived. A failed connect gives an empty answer.
  timeval tv{10, 0};
  ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  std::string answer;
  if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    ::send(s, request.data(), request.size(), MSG_NOSIGNAL);
    char buf[4096];
    ssize_t n;
    while ((n = ::recv(s, buf, sizeof buf, 0)) > 0) answer.append(buf, static_cast<size_t>(n));
  }
  ::close(s);
  return answer;
}

}  // namespace kudak::testing
