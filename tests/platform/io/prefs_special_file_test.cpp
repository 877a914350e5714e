// A prefs.db that is not a regular file: a FIFO blocks whoever opens it, a
// device reads without end, and a link lends the store to whatever it
// names. Each is moved aside unopened and a new store started, and nothing
// the link names is read, changed or created.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/core/log.h"
#include "platform/io/files.h"
#include "platform/io/prefs.h"
#include "prefs_fixture.h"

namespace kudak {
namespace {

using namespace prefs_test;

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The type of `path` itself (S_IFIFO, ...), a link not followed; 0 when missing.
mode_t TypeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

// A store elsewhere, readable by all, as a link's target.
std::string SharedStore(const TempDir& dir) {
  const std::string other = dir.File("other.db");
  Seed(other);
  EXPECT_EQ(::chmod(other.c_str(), 0644), 0);
  return other;
}

struct SpecialCase {
  const char* what;
  // Puts the special file at `file`; false when this machine cannot (a
  // device node needs privileges).
  std::function<bool(const TempDir& dir, const std::string& file)> make;
  mode_t type;
  const char* named;  // as the log line names it
};

const SpecialCase kSpecialCases[] = {
    {"AFifo", [](const TempDir&, const std::string& f) { return ::mkfifo(f.c_str(), 0600) == 0; }, S_IFIFO,
     "a FIFO"},
    {"ALinkToAStore",
     [](const TempDir& dir, const std::string& f) { return ::symlink(SharedStore(dir).c_str(), f.c_str()) == 0; },
     S_IFLNK, "a symbolic link"},
    {"ALinkToAFifo",
     [](const TempDir& dir, const std::string& f) {
       return ::mkfifo(dir.File("pipe").c_str(), 0600) == 0 && ::symlink(dir.File("pipe").c_str(), f.c_str()) == 0;
     },
     S_IFLNK, "a symbolic link"},
    {"ALinkToADevice", [](const TempDir&, const std::string& f) { return ::symlink("/dev/zero", f.c_str()) == 0; },
     S_IFLNK, "a symbolic link"},
    {"ADanglingLink",
     [](const TempDir& dir, const std::string& f) { return ::symlink(dir.File("gone.db").c_str(), f.c_str()) == 0; },
     S_IFLNK, "a symbolic link"},
    {"ADirectory", [](const TempDir&, const std::string& f) { return Files::MakeDirectories(f); },
     S_IFDIR, "a directory"},
    {"ADevice", [](const TempDir&, const std::string& f) { return ::mknod(f.c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0; },
     S_IFCHR, "a device"},
};

class SpecialFileTable : public ::testing::TestWithParam<SpecialCase> {};

TEST_P(SpecialFileTable, IsMovedAsideUnopenedAndANewStoreStarted) {
  const SpecialCase& c = GetParam();
  TempDir dir;
  const std::string file = dir.File("prefs.db");
  const std::string aside = file + kDamagedSuffix;
  if (!c.make(dir, file)) GTEST_SKIP() << "cannot make " << c.named << " here";
  const bool sharedStore = Files::Exists(dir.File("other.db"));
  const auto sharedBytes = sharedStore ? Files::Read(dir.File("other.db")) : std::nullopt;
  LogCapture log;
  {
    PrefStore p(file, FixedClock);
    EXPECT_FALSE(p.inMemory());
    EXPECT_EQ(p.path(), file);
    EXPECT_FALSE(p.HasKey("coins"));  // nothing was read through it
    EXPECT_TRUE(p.MayHaveLost("coins"));
    ASSERT_EQ(log.Lines().size(), 1u);
    const LogLine& line = log.Lines()[0];
    EXPECT_EQ(line.level, LogLevel::Error);
    EXPECT_NE(line.text.find("'" + file + "' is " + c.named + ", not a regular file; moved it to '" + aside + "'"),
              std::string::npos)
        << line.text;
    p.SetInt("coins", 7);
  }
  // The special file is kept aside as it was, and a private store is in its place.
  EXPECT_EQ(TypeOf(aside), c.type);
  EXPECT_EQ(TypeOf(file), static_cast<mode_t>(S_IFREG));
  EXPECT_EQ(ModeOf(file) & 077, 0u);
  EXPECT_EQ(PrefStore(file).GetInt("coins"), 7);
  // What a link named is untouched: not narrowed, not written, not created.
  if (sharedStore) {
    EXPECT_EQ(ModeOf(dir.File("other.db")), 0644u);
    EXPECT_EQ(Files::Read(dir.File("other.db")), sharedBytes);
  }
  EXPECT_FALSE(Files::Exists(dir.File("gone.db")));
}

INSTANTIATE_TEST_SUITE_P(Files, SpecialFileTable, ::testing::ValuesIn(kSpecialCases),
                         [](const auto& param) { return std::string(param.param.what); });

TEST(FilesMakeUserOnly, NeverFollowsALink) {
  TempDir dir;
  const std::string target = dir.File("target");
  ASSERT_TRUE(Files::WriteAtomic(target, std::string_view("theirs")));
  ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
  ASSERT_EQ(::symlink(target.c_str(), dir.File("link").c_str()), 0);
  EXPECT_FALSE(Files::MakeUserOnly(dir.File("link")));
  EXPECT_EQ(ModeOf(target), 0644u);

  ASSERT_EQ(::symlink(dir.File("nothing").c_str(), dir.File("dangling").c_str()), 0);
  EXPECT_FALSE(Files::MakeUserOnly(dir.File("dangling")));
  EXPECT_FALSE(Files::Exists(dir.File("nothing")));

  // A regular file is narrowed, keeping its owner's bits; a missing one is made private.
  ASSERT_EQ(::chmod(target.c_str(), 0464), 0);
  EXPECT_TRUE(Files::MakeUserOnly(target));
  EXPECT_EQ(ModeOf(target), 0400u);
  EXPECT_TRUE(Files::MakeUserOnly(dir.File("fresh")));
  EXPECT_EQ(ModeOf(dir.File("fresh")) & 077, 0u);
}

}  // namespace
}  // namespace kudak
