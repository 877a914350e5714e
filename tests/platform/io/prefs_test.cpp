/*
 * Checks that a preference store gives back what was written to it, with its type, both in memory
 * and after its file is closed and opened again. A table of writes to the key "k" feeds one set of
 * reads, ExpectReads, once for each kind of store; single tests cover warnings, odd keys, the
 * commit listener, file permissions and when a write is committed. Where a test reopens a file,
 * the first store or World sits in an inner block, so that it is closed before the next one opens
 * the same path. The commit test instead keeps two stores open on one file.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <limits>

#include "platform/io/files.h"
#include "platform/core/log.h"
#include "platform/io/prefs.h"
#include "platform/core/world.h"
#include "prefs_fixture.h"

namespace kudak {
namespace {

using prefs_test::TempDir;

// ---------------------------------------------------------------- types and defaults

using Stored = PrefType;

// One row of the table: what is done to "k" and what must then be read. Just the field that
// matches `stored` counts; ExpectReads ignores the others, so a row leaves them at their defaults.
struct TypeCase {
  const char* what;
  void (*write)(PrefStore&);  // writes key "k"
  Stored stored;
  int i = 0;
  float f = 0;
  const char* s = "";
};

// googletest finds this by argument lookup and prints a failing row by its name; without it the
// row would be shown as raw bytes.
void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.what; }

// Reads "k" in all three types whatever it holds, so each row also proves that no value is
// converted: "12" stored as a string must read as the int 0, or -7 when that is the default, and
// not as 12.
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
  // Tells a stored zero or empty string from a missing key, which the reads without a default
  // cannot: IntZero and NeverWritten both give GetInt 0.
  EXPECT_EQ(p.HasKey("k"), c.stored != Stored::None);
  EXPECT_EQ(p.TypeOf("k"), c.stored);
}

// Rows start from an empty store. Those with two writes check that the last one decides the type
// as well as the value, so that nothing of the older type can still be read.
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
       // The refused write must leave both the value 1.5 and the type Float as they were, not
       // clear the key.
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

// An empty path asks for a store in memory, so these rows test the typing rules with no file
// involved.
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
    // A store that fell back to memory would pass the write and fail later with a misleading
    // message, so this stops the test at once.
    ASSERT_FALSE(p.inMemory());
    GetParam().write(p);
  }
  PrefStore again(dir.File("prefs.db"));
  ASSERT_FALSE(again.inMemory());
  ExpectReads(again, GetParam());
}

// The name given here becomes part of the test's name, so each `what` must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Values, TypeTable, ::testing::ValuesIn(kTypeCases),
                         [](const auto& param) { return std::string(param.param.what); });

TEST(Prefs, AKeyReadAsTheWrongTypeWarnsOnce) {
  PrefStore p("");
  p.SetString("coins", "ten");
  // Starts after the write, so that what it captures comes from the reads alone.
  LogCapture log;
  // All five reads must still return the default; it is just the warning that is not repeated.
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
  // Both keys and values carry SQL quotes and wildcards, text outside ASCII and NUL bytes. The
  // explicit lengths 10 and 3 keep what follows the NUL, which a plain literal would lose. "nul"
  // is written after "nul\0inside": were keys cut at the NUL, the two would be one key, and the
  // longer one would read back "only the prefix".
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
    // All are written before any is read, so a key that overwrote another shows up as a wrong
    // value.
    for (auto& c : cases) p.SetString(c.key, c.value);
  }
  PrefStore p(dir.File("prefs.db"));
  ASSERT_FALSE(p.inMemory());
  for (auto& c : cases) {
    EXPECT_TRUE(p.HasKey(c.key)) << c.key;
    EXPECT_EQ(p.GetString(c.key), c.value) << c.key;
  }
  // These four bytes lie between the two stored keys, "nul" and "nul\0inside", and match neither;
  // a lookup that stopped at the NUL would find "nul".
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
  // A key nobody wrote still reads as 0 in a store loaded from disk.
  EXPECT_EQ(prefs.GetInt("asset_0"), 0);
}

// A front end that keeps files in memory until it copies them to lasting
// storage hears of each write that reached the file, and of nothing else.
TEST(Prefs, TheCommitListenerHearsEveryWriteThatReachedTheFile) {
  TempDir dir;
  int heard = 0;
  // The listener belongs to the class, not to one store, and holds a reference to the local
  // `heard`. It has to be cleared before this test returns, or later stores would call into a dead
  // variable.
  PrefStore::SetCommitListener([&] { ++heard; });
  {
    PrefStore onFile(dir.File("prefs.db"));
    // Opening a store may itself commit, so the count is taken from here. The five that follow are
    // three sets, DeleteKey and DeleteAll; the NaN adds none.
    int opened = heard;
    onFile.SetInt("coins", 35);
    onFile.SetFloat("_timer", 1.5f);
    onFile.SetString("_date", "2024-03-01");
    onFile.SetFloat("nan", std::nanf(""));  // refused: nothing written
    onFile.DeleteKey("coins");
    onFile.DeleteAll();
    EXPECT_EQ(heard - opened, 5);
    (void)onFile.GetInt("coins");
    EXPECT_EQ(heard - opened, 5) << "a read is no commit";
  }
  heard = 0;
  PrefStore inMemory("");
  inMemory.SetInt("coins", 1);
  EXPECT_EQ(heard, 0) << "a store in memory has nothing to copy";
  // An empty function ends the listening. `heard` is still 0 here, so the check below covers the
  // opening of `again` as well as its write.
  PrefStore::SetCommitListener({});
  PrefStore again(dir.File("prefs.db"));
  again.SetInt("coins", 2);
  EXPECT_EQ(heard, 0) << "an ended listener hears nothing";
}

// The store holds a child's name and progress: no other user of the
// machine may read it, whether it is new or was made before this rule.
TEST(Prefs, TheStoreIsReadableByItsOwnerOnly) {
  namespace fs = std::filesystem;
  TempDir dir;
  const std::string dataDir = dir.File("data");
  const fs::path file = fs::path(dataDir) / Prefs::kFileName;
  const fs::perms userOnly = fs::perms::owner_read | fs::perms::owner_write;
  {
    World w(WorldConfig{"", dataDir});
    w.System<Prefs>().SetString("username", "سارا");
  }
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, userOnly);
  // Widens the file to 0644, as an older store might be; opening it again must bring it back to
  // 0600 and keep its contents.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  World again(WorldConfig{"", dataDir});
  EXPECT_EQ(again.System<Prefs>().GetString("username"), "سارا");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, userOnly);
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
  // Memory was asked for here, not fallen back to, so nothing may be logged.
  EXPECT_TRUE(log.Lines().empty());
}

TEST(Prefs, EveryWriteIsCommittedBeforeItReturns) {
  TempDir dir;
  PrefStore writer(dir.File("prefs.db"));
  // Opened before the writes and kept open, so each read below must see a change made after this
  // store was opened, not just what it found at the start.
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

}  // namespace
}  // namespace kudak
