// kudak-server: the local back end. Answers every web request of the game
// on loopback (or --bind), serves packs from --packs, keeps scores in
// --db. Prints exactly one line on stdout once listening:
//   listening on 127.0.0.1:PORT
// and logs each request (method, path, status) on stderr. Stops cleanly
// on SIGTERM or SIGINT.
#include <httplib.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "clock.h"
#include "config.h"
#include "front.h"
#include "gift_image.h"
#include "scores.h"
#include "service.h"
#include "web_files.h"

namespace {

// A null `why` prints the synopsis alone, as for --help. The value returned is the exit status, so
// main can end with `return Usage(...)`.
int Usage(const char* why) {
  if (why) std::fprintf(stderr, "kudak-server: %s\n", why);
  std::fprintf(stderr,
               "usage: kudak-server [--port N (0: any free port)] [--bind ADDRESS] [--packs DIR] [--db FILE]\n"
               "                    [--config FILE] [--cert FILE --key FILE] [--time YYYY-MM-DD/hh:mm:ss]\n"
               "                    [--web DIR (the browser build, served at /; its packs/ without --packs)]\n");
  return 2;
}

}  // namespace

// Everything that can fail and end the program comes before the waiter thread starts. A return
// past that point would destroy a joinable std::thread, which terminates the process, so a new
// early exit belongs above it.
int main(int argc, char** argv) {
  using namespace kudak::server;
  int port = 8765;
  std::string bind = "127.0.0.1", packs, web, db = ":memory:", configFile, cert, key, fixedTime;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the argument after the option and moves `i` past it, so the loop does not read the
    // value as an option itself. With nothing left it returns false and leaves `out` as it was.
    auto Value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--port") {
      if (!Value(v)) return Usage("--port needs a number");
      char* end = nullptr;
      long p = std::strtol(v.c_str(), &end, 10);
      // strtol stops at the first character it cannot use, so "80x" leaves `end` on the "x" and is
      // refused, while 70000 parses whole but falls outside the range.
      if (*end || p < 0 || p > 65535) return Usage("--port needs a number from 0 to 65535");
      port = static_cast<int>(p);
    } else if (a == "--bind") {
      if (!Value(bind)) return Usage("--bind needs an address");
    } else if (a == "--packs") {
      if (!Value(packs)) return Usage("--packs needs a folder");
    } else if (a == "--web") {
      if (!Value(web)) return Usage("--web needs a folder");
    } else if (a == "--db") {
      if (!Value(db)) return Usage("--db needs a file");
    } else if (a == "--config") {
      if (!Value(configFile)) return Usage("--config needs a file");
    } else if (a == "--cert") {
      if (!Value(cert)) return Usage("--cert needs a file");
    } else if (a == "--key") {
      if (!Value(key)) return Usage("--key needs a file");
    } else if (a == "--time") {
      if (!Value(fixedTime) || !ParseServiceTime(fixedTime)) return Usage("--time needs YYYY-MM-DD/hh:mm:ss");
    } else if (a == "--help" || a == "-h") {
      return Usage(nullptr);
    } else {
      return Usage(("unknown option " + a).c_str());
    }
  }
  // The two differ only when exactly one of them was given.
  if (cert.empty() != key.empty()) return Usage("--cert and --key go together");

  ServiceState state;
  if (!configFile.empty()) LoadConfig(configFile, state.config);
  // After LoadConfig, so that --time wins over a time set in the file.
  if (!fixedTime.empty()) state.config.fixedTime = fixedTime;
  std::string error;
  // With PostgreSQL chosen, --db is not used. If either step fails, state.scores stays null with
  // the reason in `error`, and the one check below covers both stores.
  if (state.config.store.postgresql) {
    auto pg = OpenPostgresScores(state.config.store.connection, &error);
    if (pg) state.scores = ScoreStore::Open(std::move(pg), &error);
  } else {
    state.scores = ScoreStore::Open(db, &error);
  }
  if (!state.scores) {
    std::fprintf(stderr, "kudak-server: %s\n", error.c_str());
    return 1;
  }
  if (state.config.store.postgresql) std::fprintf(stderr, "scores are kept in PostgreSQL\n");
  else if (db == ":memory:") std::fprintf(stderr, "scores are kept in memory (no --db)\n");
  // The browser build carries its own packs (signed with its key) beside the page.
  if (packs.empty() && !web.empty()) {
    struct stat folder {};
    if (::stat((web + "/packs").c_str(), &folder) == 0 && S_ISDIR(folder.st_mode)) packs = web + "/packs";
  }
  if (!packs.empty()) {
    // With a null second argument realpath allocates the result, hence the free below; freeing the
    // null it returns on failure does nothing.
    char* root = ::realpath(packs.c_str(), nullptr);
    if (root) state.packsRoot = root;
    else std::fprintf(stderr, "kudak-server: no packs folder %s; no packs are served\n", packs.c_str());
    std::free(root);
  }
  state.giftPng = GiftPicturePng();
  state.tls = !cert.empty();

  // Signals go to one waiting thread, which stops the server; the worker
  // threads started later inherit the blocked mask.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  // This must come before the server is built: FrontedServer's constructor already starts a
  // thread, and one without the blocked mask could receive SIGTERM and end the process by the
  // default action. sigwait also needs the signals blocked.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // Otherwise a write to a socket whose client has gone could kill the process instead of
  // returning an error.
  signal(SIGPIPE, SIG_IGN);

  std::unique_ptr<httplib::Server> server;
  // A second, non-owning pointer to the plain server, for StopServing at the end; it stays null
  // under TLS.
  FrontedServer* fronted = nullptr;
  if (state.tls) {
    server = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
    ApplyServing(*server, state.config.serving);
  } else {
    auto plain = std::make_unique<FrontedServer>(state.config.serving);
    fronted = plain.get();
    server = std::move(plain);
  }
  if (!server->is_valid()) {
    std::fprintf(stderr, "kudak-server: cannot use the certificate %s and key %s\n", cert.c_str(), key.c_str());
    return 1;
  }
  InstallRoutes(*server, state);
  if (!web.empty()) {
    char* root = ::realpath(web.c_str(), nullptr);
    if (root) InstallWebFiles(*server, root);
    else std::fprintf(stderr, "kudak-server: no folder %s; the browser build is not served\n", web.c_str());
    std::free(root);
  }

  // Either way `bound` is the real port or -1: with port 0 the system picks one, and otherwise the
  // requested port is kept if binding worked.
  int bound = port == 0 ? server->bind_to_any_port(bind) : (server->bind_to_port(bind, port) ? port : -1);
  if (bound <= 0) {
    std::fprintf(stderr, "kudak-server: cannot listen on %s:%d\n", bind.c_str(), port);
    return 1;
  }
  // The socket has to be bound for this to find it by its port. A failure only costs queue length,
  // so the server goes on.
  if (!WidenBacklog(bound)) std::fprintf(stderr, "kudak-server: the listen backlog stays the library's own\n");
  std::thread waiter([&] {
    int sig = 0;
    sigwait(&signals, &sig);
    // Set before stop(), so that main, once the accept loop has ended because of a signal, already
    // sees it.
    state.stopping = true;
    server->stop();
  });
  std::printf("listening on %s:%d\n", bind.c_str(), bound);
  // Into a pipe stdout is fully buffered, and a parent process waiting for this line would not get
  // it without the flush.
  std::fflush(stdout);
  bool ok = server->listen_after_bind();
  // Only after the accept loop has returned, since that loop is what hands new connections to the
  // front.
  if (fronted) fronted->StopServing();
  // If listening ended without a signal, the waiter still sits in sigwait and the join below would
  // hang.
  if (!state.stopping) pthread_kill(waiter.native_handle(), SIGTERM);  // wake the waiter
  waiter.join();
  return ok || state.stopping ? 0 : 1;
}
