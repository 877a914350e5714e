#include "platform/core/application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <ctime>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/core/log.h"

extern char** environ;

namespace kudak {

void Application::Quit() {
  if (!quitRequested_) Log::Info("application quit requested");
  quitRequested_ = true;
}

bool IsWebAddress(std::string_view url) {
  auto starts = [&](std::string_view p) {
    if (url.size() <= p.size()) return false;
    for (size_t i = 0; i < p.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
    return true;
  };
#ifdef __EMSCRIPTEN__
  // In the browser a path is an address at the page's own origin.
  const bool local = url.size() > 1 && url[0] == '/' && url[1] != '/';
#else
  const bool local = false;
#endif
  if (!local && !starts("http://") && !starts("https://")) return false;
  for (char c : url)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  return true;
}

namespace {
#ifdef __EMSCRIPTEN__
// In the browser a new tab opens it; there is no process to wait for.
pid_t DesktopOpen(const std::string&, const std::string& url) {
  EM_ASM({ if (typeof window !== 'undefined') window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
  return 0;
}
#else
// posix_spawnp with an argument vector: the address is never parsed by a
// shell. 0 when the program could not be started.
pid_t DesktopOpen(const std::string& program, const std::string& url) {
  const char* argv[] = {program.c_str(), url.c_str(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, const_cast<char* const*>(argv), environ);
  if (rc != 0) {
    Log::Error("could not start " + program + " to open a web address");
    return 0;
  }
  return pid;
}
#endif
}  // namespace

Application::~Application() { ReapOpeners(); }

void Application::BeginFrame() {
  if (!openers_.empty()) ReapOpeners();
}

void Application::ReapOpeners() {
  // Never blocks: an opener still running is looked at again next frame
  // (one left at exit is the init process's to reap).
  std::erase_if(openers_, [](pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) != 0;
  });
}

bool Application::OpenUrl(std::string_view url) {
  if (!IsWebAddress(url)) {
    Log::Warning("refused to open an address that is not http(s): '" + std::string(url.substr(0, 80)) + "'");
    return false;
  }
  lastOpened_ = std::string(url);
  if (urlOpener) {
    urlOpener(lastOpened_);
  } else if (world().config().headless) {
    Log::Info("open url: " + lastOpened_);
  } else {
    Log::Info("open url: " + lastOpened_);
    if (pid_t pid = DesktopOpen(desktopOpener, lastOpened_)) openers_.push_back(pid);
  }
  return true;
}

DeviceTime Application::Now() const { return clock ? clock() : LocalTimeNow(); }

DeviceTime LocalTimeNow() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace kudak
