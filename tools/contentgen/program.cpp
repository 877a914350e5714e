/*
 * Starts one program directly from an argument list, waits for it to end and turns a failed start
 * or a non-zero exit into a ContentError.
 */
#include "program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

#include "node.h"

extern char** environ;

namespace contentgen {

void RunProgram(const std::vector<std::string>& args, const std::string& where) {
  // argv needs writable char pointers, so they point into this copy, which must stay unchanged
  // until posix_spawn returns.
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, args[0].c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) throw ContentError(where + ": cannot start " + args[0]);
  int status = 0;
  // A signal can interrupt the wait; without the retry, status would be read before the child has
  // ended.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw ContentError(where + ": " + args[0] + " failed (exit " + std::to_string(WEXITSTATUS(status)) + ")");
}

}  // namespace contentgen
