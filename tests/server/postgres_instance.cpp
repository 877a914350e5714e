/*
 * Runs a throwaway PostgreSQL cluster through the command-line tools initdb and pg_ctl. The
 * constructor finds the tools, makes a folder, creates the cluster in it and starts it; a step
 * that fails puts its reason into problem_ and ends the work there, so callers check available()
 * and running(). Each tool goes through Run, which waits for it and appends its output to
 * tools.log, where Problem picks it up. Start and Stop go by running_ and do nothing when the
 * server is already in the wanted state.
 */
#include "postgres_instance.h"

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace kudak::testing {
namespace {

namespace fs = std::filesystem;

// The newest installed version's tools.
std::string FindBinaries() {
  std::string best;
  // With an error code given, a missing folder makes the loop empty instead of throwing.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
    std::string bin = entry.path().string() + "/bin";
    if (fs::exists(bin + "/initdb") && fs::exists(bin + "/pg_ctl") && bin > best) best = bin;
  }
  return best;
}

}  // namespace

PostgresInstance::PostgresInstance() : bin_(FindBinaries()) {
  if (bin_.empty()) {
    problem_ = "PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/initdb)";
    return;
  }
  char pattern[] = "/tmp/kudak-pg-XXXXXX";
  if (!::mkdtemp(pattern)) {
    problem_ = "cannot make a temporary folder";
    return;
  }
  dir_ = pattern;
  // mkdtemp gives access to the owner alone, so nobody could not enter the folder without the
  // change of owner.
  if (::geteuid() == 0) {
    passwd* nobody = ::getpwnam("nobody");
    if (!nobody || ::chown(dir_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
      problem_ = "running as root, and the folder cannot be given to the user nobody";
      return;
    }
  }
  if (!Run("initdb", {"-D", dir_ + "/data", "-U", "kudak", "-A", "trust", "--no-sync", "--no-locale", "-E", "UTF8"})) {
    problem_ = "initdb failed";
    return;
  }
  Start();
}

PostgresInstance::~PostgresInstance() {
  Stop();
  std::error_code ec;
  if (!dir_.empty()) fs::remove_all(dir_, ec);
}

bool PostgresInstance::Run(const std::string& tool, const std::vector<std::string>& args) {
  std::vector<std::string> argv;
  if (::geteuid() == 0) argv = {"/usr/sbin/runuser", "-u", "nobody", "--"};
  argv.push_back(bin_ + "/" + tool);
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw;
  // The pointers lead into the strings of argv, so argv must not change from here on.
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string log = dir_ + "/tools.log";
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid;
  int rc = posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  // The order matters: pid is set only when the spawn succeeded.
  return rc == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool PostgresInstance::Start() {
  if (running_ || bin_.empty()) return running_;
  running_ = Run("pg_ctl", {"-D", dir_ + "/data", "-l", dir_ + "/server.log", "-w", "-t", "60", "-o",
                            "-k " + dir_ + " -c listen_addresses='' -c fsync=off", "start"});
  if (!running_) problem_ = "pg_ctl start failed";
  return running_;
}

bool PostgresInstance::Stop() {
  if (!running_) return true;
  // Fast mode disconnects clients instead of waiting for them to leave. A failed stop keeps
  // running_ true, so the destructor tries again.
  running_ = !Run("pg_ctl", {"-D", dir_ + "/data", "-m", "fast", "-w", "-t", "60", "stop"});
  return !running_;
}

std::string PostgresInstance::Connection() const { return "host=" + dir_ + " dbname=postgres user=kudak"; }

std::string PostgresInstance::Problem() const {
  std::string text = problem_;
  for (const char* log : {"/tools.log", "/server.log"}) {
    std::ifstream in(dir_ + log);
    std::stringstream s;
    s << in.rdbuf();
    text += "\n" + s.str();
  }
  return text;
}

}  // namespace kudak::testing
