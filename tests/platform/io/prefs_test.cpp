#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <limits>

#include "platform/io/files.h"
#include "platform/core/log.h"
#include "platform/io/prefs.h"
#include "platform/core/world.h"

namespace kudak {
namespace {

constexpr const char* kFallbackLine = "keeping preferences in memory";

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
  const std::string& path() const { return path_; }
  std::string File(std::string_view name) const { return Files::Join(path_, name); }

 private:
  std::string path_;
};

// ---------------------------------------------------------------- types and defaults

using Stored = PrefType;

struct TypeCase {
  const char* what;
  void (*write)(PrefStore&);  // writes key "k"
  Stored stored;
  int i = 0;
  float f = 0;
  const char* s = "";
};

void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.what; }

void ExpectReads(const PrefStore& p, const TypeCase& c) {
  SCOPED_TRACE(c.what);
  // Asked with and without a default: a value of another type reads as
  // whichever default was asked for.
  EXPECT_EQ(p.GetInt("k"), c.stored == Stored::Int ? c.i : 0);
  EXPECT_EQ(p.GetInt("k", -7), c.stored == Stored::Int ? c.i : -7);
  EXPECT_EQ(p.GetFloat("k"), c.stored == Stored::Float ? c.f : 0.0f);
  EXPECT_EQ(p.GetFloat("k", -7.5f), c.stored == Stored::Float ? c.f : -7.5f);
  EXPECT_EQ(p.GetString("k"), c.stored == Stored::String ? c.s : "");
  EXPECT_EQ(p.GetString("k", "none"), c.stored == Stored::String ? c.s : "none");
  EXPECT_EQ(p.HasKey("k"), c.stored != Stored::None);
  EXPECT_EQ(p.TypeOf("k"), c.stored);
}

const TypeCase kTypeCases[] = {
    {"NeverWritten", [](PrefStore&) {}, Stored::None},
    {"Int", [](PrefStore& p) { p.SetInt("k", 42); }, Stored::Int, 42},
    {"IntZero", [](PrefStore& p) { p.SetInt("k", 0); }, Stored::Int, 0},
    {"IntMin", [](PrefStore& p) { p.SetInt("k", INT_MIN); }, Stored::Int, INT_MIN},
    {"IntMax", [](PrefStore& p) { p.SetInt("k", INT_MAX); }, Stored::Int, INT_MAX},
    {"Float", [](PrefStore& p) { p.SetFloat("k", 2.5f); }, Stored::Float, 0, 2.5f},
    {"FloatTiny", [](PrefStore& p) { p.SetFloat("k", -1.0e-30f); }, Stored::Float, 0, -1.0e-30f},
    {"FloatThird", [](PrefStore& p) { p.SetFloat("k", 1.0f / 3); }, Stored::Float, 0, 1.0f / 3},
    {"FloatIntegral", [](PrefStore& p) { p.SetFloat("k", 3.0f); }, Stored::Float, 0, 3.0f},
    {"String", [](PrefStore& p) { p.SetString("k", "hello"); }, Stored::String, 0, 0, "hello"},
    {"StringEmpty", [](PrefStore& p) { p.SetString("k", ""); }, Stored::String, 0, 0, ""},
    {"StringOfDigits", [](PrefStore& p) { p.SetString("k", "12"); }, Stored::String, 0, 0, "12"},
    {"IntReplacedByString",
     [](PrefStore& p) {
       p.SetInt("k", 5);
       p.SetString("k", "five");
     },
     Stored::String, 0, 0, "five"},
    {"StringReplacedByFloat",
     [](PrefStore& p) {
       p.SetString("k", "x");
       p.SetFloat("k", 0.5f);
     },
     Stored::Float, 0, 0.5f},
    {"FloatReplacedByInt",
     [](PrefStore& p) {
       p.SetFloat("k", 0.5f);
       p.SetInt("k", 9);
     },
     Stored::Int, 9},
    {"NaNKeepsTheOldValue",
     [](PrefStore& p) {
       p.SetFloat("k", 1.5f);
       p.SetFloat("k", std::numeric_limits<float>::quiet_NaN());
     },
     Stored::Float, 0, 1.5f},
    {"Deleted",
     [](PrefStore& p) {
       p.SetInt("k", 1);
       p.DeleteKey("k");
     },
     Stored::None},
    {"DeleteAll",
     [](PrefStore& p) {
       p.SetString("k", "a");
       p.SetInt("other", 2);
       p.DeleteAll();
     },
     Stored::None},
};

class TypeTable : public ::testing::TestWithParam<TypeCase> {};

TEST_P(TypeTable, ReadsInMemory) {
  PrefStore p("");
  ASSERT_TRUE(p.inMemory());
  GetParam().write(p);
  ExpectReads(p, GetParam());
}

TEST_P(TypeTable, ReadsTheSameAfterReopeningTheFile) {
  TempDir dir;
  {
    PrefStore p(dir.File("prefs.db"));
    ASSERT_FALSE(p.inMemory());
    GetParam().write(p);
  }
  PrefStore again(dir.File("prefs.db"));
  ASSERT_FALSE(again.inMemory());
  ExpectReads(again, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Values, TypeTable, ::testing::ValuesIn(kTypeCases),
                         [](const auto& param) { return std::string(param.param.what); });

TEST(Prefs, AKeyReadAsTheWrongTypeWarnsOnce) {
  PrefStore p("");
  p.SetString("coins", "ten");
  LogCapture log;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(p.GetInt("coins"), 0);
  EXPECT_EQ(log.Count("'coins' holds a string, read as an int"), 1u);
}

TEST(Prefs, NaNIsRefusedWithAWarning) {
  PrefStore p("");
  LogCapture log;
  p.SetFloat("volume", std::nanf(""));
  EXPECT_FALSE(p.HasKey("volume"));
  EXPECT_TRUE(log.Contains("'volume' cannot hold NaN"));
}

// ---------------------------------------------------------------- keys and text

TEST(Prefs, KeysAndTextWithQuotesAndPersianRoundTrip) {
  struct Case {
    std::string key;
    std::string value;
  } cases[] = {
      {"it's", "o'clock"},
      {"\"quoted\"", "say \"salam\""},
      {"'; DROP TABLE prefs; --", "x'); DELETE FROM prefs; --"},
      {"نام کودک", "سلام دنیا"},
      {"شهر", "تهران، ایران ۱۴۰۲"},
      {"with space and %_ wildcards", "*"},
      {"", "an empty key is a key"},
      {std::string("nul\0inside", 10), std::string("a\0b", 3)},
      {"nul", "only the prefix"},
  };
  TempDir dir;
  {
    PrefStore p(dir.File("prefs.db"));
    for (auto& c : cases) p.SetString(c.key, c.value);
  }
  PrefStore p(dir.File("prefs.db"));
  ASSERT_FALSE(p.inMemory());
  for (auto& c : cases) {
    EXPECT_TRUE(p.HasKey(c.key)) << c.key;
    EXPECT_EQ(p.GetString(c.key), c.value) << c.key;
  }
  EXPECT_FALSE(p.HasKey(std::string_view("nul\0", 4)));
}

// ---------------------------------------------------------------- persistence

TEST(Prefs, TheWorldsStoreLivesInItsDataDirectory) {
  TempDir dir;
  const std::string dataDir = dir.File("data/nested");  // made when missing
  {
    World w(WorldConfig{"", dataDir});
    auto& prefs = w.System<Prefs>();
    EXPECT_EQ(prefs.store().path(), Files::Join(dataDir, Prefs::kFileName));
    prefs.SetInt("coins", 35);
    prefs.SetFloat("_timer", 12.25f);
    prefs.SetString("_date", "2024-03-01/10:00:00");
  }
  EXPECT_TRUE(Files::Exists(Files::Join(dataDir, "prefs.db")));
  World again(WorldConfig{"", dataDir});
  auto& prefs = again.System<Prefs>();
  EXPECT_EQ(prefs.GetInt("coins"), 35);
  EXPECT_EQ(prefs.GetFloat("_timer"), 12.25f);
  EXPECT_EQ(prefs.GetString("_date"), "2024-03-01/10:00:00");
  EXPECT_EQ(prefs.GetInt("asset_0"), 0);
}

TEST(Prefs, AnEmptyDataDirectoryKeepsEverythingInMemory) {
  LogCapture log;
  {
    World w(WorldConfig{"", ""});
    auto& prefs = w.System<Prefs>();
    EXPECT_TRUE(prefs.store().inMemory());
    prefs.SetInt("coins", 3);
    EXPECT_EQ(prefs.GetInt("coins"), 3);
  }
  World again(WorldConfig{"", ""});
  EXPECT_EQ(again.System<Prefs>().GetInt("coins"), 0);
  EXPECT_TRUE(log.Lines().empty());
}

TEST(Prefs, EveryWriteIsCommittedBeforeItReturns) {
  TempDir dir;
  PrefStore writer(dir.File("prefs.db"));
  PrefStore reader(dir.File("prefs.db"));  // a second connection sees only what is committed
  writer.SetInt("coins", 10);
  EXPECT_EQ(reader.GetInt("coins"), 10);
  writer.SetString("childName", "سارا");
  EXPECT_EQ(reader.GetString("childName"), "سارا");
  writer.DeleteKey("coins");
  EXPECT_FALSE(reader.HasKey("coins"));
  writer.DeleteAll();
  EXPECT_FALSE(reader.HasKey("childName"));
  // The rollback journal leaves no file behind between writes.
  EXPECT_EQ(Files::List(dir.path()), std::vector<std::string>{"prefs.db"});
}

// ---------------------------------------------------------------- failures

struct DamageCase {
  const char* what;
  void (*damage)(const std::string& file);
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.what; }

class DamageTable : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamageTable, FallsBackToMemoryWithOneLogLine) {
  TempDir dir;
  const std::string file = dir.File("prefs.db");
  GetParam().damage(file);
  auto before = Files::Read(file);
  LogCapture log;
  PrefStore p(file);
  EXPECT_TRUE(p.inMemory());
  EXPECT_EQ(p.GetInt("coins"), 0);
  p.SetInt("coins", 7);  // the game goes on, for this run
  EXPECT_EQ(p.GetInt("coins"), 7);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
  EXPECT_NE(log.Lines()[0].text.find(kFallbackLine), std::string::npos);
  EXPECT_NE(log.Lines()[0].text.find(file), std::string::npos);
  EXPECT_EQ(Files::Read(file), before);  // left for someone to look at
}

void WriteBytes(const std::string& file, const std::string& bytes) {
  ASSERT_TRUE(Files::WriteAtomic(file, std::string_view(bytes)));
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamageTable,
    ::testing::Values(
        DamageCase{"Garbage", [](const std::string& f) { WriteBytes(f, std::string(3000, '\x5a') + "not a database"); }},
        DamageCase{"HeaderThenGarbage",
                   [](const std::string& f) { WriteBytes(f, std::string("SQLite format 3\0", 16) + std::string(4080, '\x7f')); }},
        DamageCase{"LastPageOverwritten",
                   [](const std::string& f) {
                     {
                       PrefStore p(f);
                       for (int i = 0; i < 4; ++i) p.SetString("key" + std::to_string(i), std::string(4000, 'v'));
                     }
                     auto bytes = Files::Read(f);
                     ASSERT_TRUE(bytes && bytes->size() > 8192);
                     std::fill(bytes->end() - 4096, bytes->end(), uint8_t{0xa5});
                     ASSERT_TRUE(Files::WriteAtomic(f, *bytes));
                   }},
        DamageCase{"ADirectoryInItsPlace", [](const std::string& f) { ASSERT_TRUE(Files::MakeDirectories(f)); }}),
    [](const auto& param) { return std::string(param.param.what); });

TEST(Prefs, ADataDirectoryThatCannotBeMadeFallsBackToMemory) {
  TempDir dir;
  WriteBytes(dir.File("plain-file"), "x");
  const std::string paths[] = {
      dir.File("plain-file/data/prefs.db"),  // its parent is a file
      "/proc/self/prefs.db",                 // no one, root included, creates files here
  };
  for (const auto& path : paths) {
    LogCapture log;
    PrefStore p(path);
    EXPECT_TRUE(p.inMemory()) << path;
    p.SetString("city", "شیراز");
    EXPECT_EQ(p.GetString("city"), "شیراز");
    EXPECT_EQ(log.Count(kFallbackLine), 1u) << path;
    EXPECT_EQ(log.Lines().size(), 1u) << path;
  }
}

// What a store opened in a directory it may not write reports, as exit-code
// bits: 1 not in memory, 2 the old value lost, 4 a new value not kept.
int OpenInReadOnlyDirectory(const std::string& file) {
  int bits = 0;
  PrefStore p(file);
  if (!p.inMemory()) bits |= 1;
  if (p.GetInt("coins") != 30) bits |= 2;
  p.SetInt("coins", 31);
  if (p.GetInt("coins") != 31) bits |= 4;
  return bits;
}

TEST(Prefs, AReadOnlyDirectoryKeepsWhatTheFileHoldsInMemory) {
  TempDir dir;
  const std::string file = dir.File("prefs.db");
  { PrefStore(file).SetInt("coins", 30); }
  ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  int bits;
  if (::geteuid() == 0) {
    // Root writes anywhere, so the check runs in a child that has dropped
    // to an unprivileged user who owns the file but not the directory: the
    // file opens for writing, and only the journal cannot be made.
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(64);
      ::_exit(OpenInReadOnlyDirectory(file));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    bits = WEXITSTATUS(status);
  } else {
    LogCapture log;
    bits = OpenInReadOnlyDirectory(file);
    EXPECT_EQ(log.Count(kFallbackLine), 1u);
  }
  EXPECT_EQ(bits, 0);
  // The file still holds the value from before.
  ::chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(PrefStore(file).GetInt("coins"), 30);
}

}  // namespace
}  // namespace kudak
