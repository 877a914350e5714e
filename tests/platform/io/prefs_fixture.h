// What the preference store's tests share: a temporary directory, a store
// holding what a child's device holds, and running a check as a user who
// cannot write everywhere (the tests may run as root, who can).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/application.h"
#include "platform/io/files.h"
#include "platform/io/prefs.h"

namespace kudak::prefs_test {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kudak-prefs-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(std::string_view name) const { return Files::Join(path_, name); }

 private:
  std::string path_;
};

inline constexpr DeviceTime kDamageTime{2024, 3, 1, 10, 0, 0};
inline constexpr const char* kDamagedSuffix = ".damaged-20240301-100000";

inline DeviceTime FixedClock() { return kDamageTime; }

// The keys of a device that has played a while, six in all; "coins" is
// written twice, as games do.
inline constexpr int kCoins = 1240;
inline constexpr size_t kSeededKeys = 6;
inline void Seed(const std::string& file) {
  PrefStore p(file);
  p.SetInt("asset_0", 1);
  p.SetInt("asset_3", 1);
  p.SetInt("updated", 1);
  p.SetInt("coins", 1234);
  p.SetString("_date", "2024-02-29/09:00:00");
  p.SetFloat("_timer", 12.5f);
  p.SetInt("coins", kCoins);
}

inline constexpr uid_t kNobody = 65534;

// Gives `path` to the unprivileged user the checks run as under root.
inline void GiveAway(const std::string& path) {
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0) << path;
  }
}

// Runs `check` and returns what it returns (0 for success, else bits of
// what failed). Under root it runs in a child that has dropped to an
// unprivileged user, since root reads and writes regardless of modes.
inline int RunUnprivileged(const std::function<int()>& check) {
  if (::geteuid() != 0) return check();
  pid_t child = ::fork();
  if (child < 0) return 128;
  if (child == 0) {
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(64);
    ::_exit(check());
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 129;
  return WEXITSTATUS(status);
}

}  // namespace kudak::prefs_test
