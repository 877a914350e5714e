// A damaged, unreadable or locked preference file: what is salvaged, where
// the old file goes, what the log says, and that the next run is clean.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <random>

#include "platform/core/log.h"
#include "platform/io/files.h"
#include "platform/io/prefs.h"
#include "prefs_fixture.h"

namespace kudak {
namespace {

using namespace prefs_test;

constexpr const char* kFallbackLine = "keeping preferences in memory";
constexpr const char* kCoinsLost = "'coins' could not be read";
constexpr size_t kPage = 4096;  // SQLite's default page size, which the store keeps

Files::Bytes Bytes(const std::string& file) {
  auto b = Files::Read(file);
  return b ? *b : Files::Bytes{};
}

void Write(const std::string& file, const Files::Bytes& b) { ASSERT_TRUE(Files::WriteAtomic(file, b)); }

// A store whose table spans several pages, "coins" on an early one.
void SeedLarge(const std::string& file) {
  Seed(file);
  PrefStore p(file);
  for (int i = 10; i < 22; ++i) p.SetString("story_" + std::to_string(i), std::string(1500, static_cast<char>('a' + i)));
}

// The offset of the cell pointer (in the table's page) of the cell that
// holds `key`: the pointers follow the 8-byte leaf header.
size_t CellPointerOf(const Files::Bytes& b, std::string_view key) {
  const size_t page = kPage;
  const size_t cells = size_t{b[page + 3]} << 8 | b[page + 4];
  for (size_t i = 0; i < cells; ++i) {
    const size_t at = page + 8 + 2 * i;
    const size_t cell = page + (size_t{b[at]} << 8 | b[at + 1]);
    // A small cell: payload size, header size, three serial types, the key.
    if (cell + 5 + key.size() <= b.size() && std::equal(key.begin(), key.end(), b.begin() + cell + 5)) return at;
  }
  ADD_FAILURE() << "no cell for " << key;
  return page;
}

struct DamageCase {
  const char* what;
  void (*seed)(const std::string& file);  // null: nothing before the damage
  void (*damage)(const std::string& file);
  std::optional<int> coins;    // what the new store holds; none: lost
  std::optional<size_t> keys;  // how many keys were saved; none: not checked
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.what; }

template <size_t N>
void Truncate(const std::string& f) {
  Files::Bytes b = Bytes(f);
  b.resize(std::min(b.size(), N));
  Write(f, b);
}

template <size_t At, uint8_t Mask>
void Flip(const std::string& f) {
  Files::Bytes b = Bytes(f);
  ASSERT_GT(b.size(), At);
  b[At] ^= Mask;
  Write(f, b);
}

template <size_t At, uint8_t Value>
void SetByte(const std::string& f) {
  Files::Bytes b = Bytes(f);
  ASSERT_GT(b.size(), At);
  b[At] = Value;
  Write(f, b);
}

void FlipCellPointer(const std::string& f, std::string_view key) {
  Files::Bytes b = Bytes(f);
  b[CellPointerOf(b, key)] ^= 0xff;
  Write(f, b);
}

const DamageCase kDamageCases[] = {
    {"TruncatedToNothing", Seed, Truncate<0>, std::nullopt, 0},
    {"TruncatedToOneByte", Seed, Truncate<1>, std::nullopt, 0},
    {"TruncatedTo100Bytes", Seed, Truncate<100>, std::nullopt, 0},
    {"TruncatedInsideTheTablesPage", Seed, Truncate<kPage + kPage / 2>, std::nullopt, 0},
    {"TruncatedInsideTheLastPage", SeedLarge,
     [](const std::string& f) {
       Files::Bytes b = Bytes(f);
       b.resize(b.size() - kPage / 2);
       Write(f, b);
     },
     kCoins, std::nullopt},
    {"MagicOverwritten", Seed, Flip<0, 0xff>, kCoins, kSeededKeys},
    {"PageSizeHighByte", Seed, Flip<16, 0xff>, kCoins, kSeededKeys},
    {"PageSizeLowByte", Seed, Flip<17, 0x01>, kCoins, kSeededKeys},
    {"WriteVersion3", Seed, SetByte<18, 3>, kCoins, kSeededKeys},
    {"WriteVersion255", Seed, SetByte<18, 255>, kCoins, kSeededKeys},
    {"ReadVersion3", Seed, SetByte<19, 3>, kCoins, kSeededKeys},
    {"PayloadFraction", Seed, Flip<21, 0x01>, kCoins, kSeededKeys},
    {"PageCountHighByte", Seed, Flip<28, 0x7f>, kCoins, kSeededKeys},
    {"PageCountLowByte", Seed, Flip<31, 0x07>, kCoins, kSeededKeys},
    {"PageCountZeroed", Seed, SetByte<31, 0>, kCoins, kSeededKeys},
    {"AnotherKeysCellPointer", Seed, [](const std::string& f) { FlipCellPointer(f, "_date"); }, kCoins,
     kSeededKeys - 1},
    {"TheCoinsCellPointer", Seed, [](const std::string& f) { FlipCellPointer(f, "coins"); }, std::nullopt,
     kSeededKeys - 1},
    {"TheTablePagesType", Seed, Flip<kPage, 0xff>, std::nullopt, 0},
    {"RandomData", nullptr,
     [](const std::string& f) {
       std::mt19937 random(7);
       Files::Bytes b(2 * kPage);
       for (auto& x : b) x = static_cast<uint8_t>(random());
       Write(f, b);
     },
     std::nullopt, 0},
    {"HeaderThenGarbage", nullptr,
     [](const std::string& f) {
       ASSERT_TRUE(Files::WriteAtomic(f, std::string("SQLite format 3\0", 16) + std::string(4080, '\x7f')));
     },
     std::nullopt, 0},
    {"LastPageOverwritten", SeedLarge,
     [](const std::string& f) {
       Files::Bytes b = Bytes(f);
       std::fill(b.end() - kPage, b.end(), uint8_t{0xa5});
       Write(f, b);
     },
     kCoins, std::nullopt},
    {"ADirectoryInItsPlace", nullptr, [](const std::string& f) { ASSERT_TRUE(Files::MakeDirectories(f)); },
     std::nullopt, 0},
};

// The line names no byte of the damaged file: everything in it is the
// store's own text and the (ASCII) temporary path.
bool Printable(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

void ExpectSeededValues(const PrefStore& p) {
  EXPECT_EQ(p.GetInt("asset_0"), 1);
  EXPECT_EQ(p.GetInt("asset_3"), 1);
  EXPECT_EQ(p.GetInt("updated"), 1);
  EXPECT_EQ(p.GetString("_date"), "2024-02-29/09:00:00");
  EXPECT_EQ(p.GetFloat("_timer"), 12.5f);
}

class DamageTable : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamageTable, IsKeptAsideAndRebuiltWithWhatCanBeRead) {
  const DamageCase& c = GetParam();
  TempDir dir;
  const std::string file = dir.File("prefs.db");
  const std::string aside = file + kDamagedSuffix;
  if (c.seed) c.seed(file);
  c.damage(file);
  const auto before = Files::Read(file);
  LogCapture log;
  {
    PrefStore p(file, FixedClock);
    EXPECT_FALSE(p.inMemory());
    EXPECT_EQ(p.path(), file);
    if (c.coins)
      EXPECT_EQ(p.GetInt("coins"), *c.coins);
    else
      EXPECT_FALSE(p.HasKey("coins"));
    if (c.keys == kSeededKeys) ExpectSeededValues(p);
    // A rebuilt store does not vouch for what it lacks.
    EXPECT_EQ(p.MayHaveLost("updated"), !p.HasKey("updated"));
    EXPECT_TRUE(p.MayHaveLost("neverWritten"));

    ASSERT_EQ(log.Lines().size(), 1u);
    const LogLine& line = log.Lines()[0];
    EXPECT_EQ(line.level, LogLevel::Error);
    EXPECT_NE(line.text.find("'" + file + "'"), std::string::npos) << line.text;
    EXPECT_NE(line.text.find("moved it to '" + aside + "'"), std::string::npos) << line.text;
    if (c.keys) {
      const std::string saved = std::to_string(*c.keys) + (*c.keys == 1 ? " key saved" : " keys saved");
      EXPECT_NE(line.text.find("with " + saved), std::string::npos) << line.text;
    }
    EXPECT_EQ(line.text.find(kCoinsLost) != std::string::npos, !c.coins) << line.text;
    EXPECT_TRUE(Printable(line.text)) << line.text;

    p.SetInt("coins", p.GetInt("coins") + 5);  // a task finished after the repair
  }
  // The damaged file is kept as it was.
  if (before)
    EXPECT_EQ(Files::Read(aside), before);
  else
    EXPECT_TRUE(Files::IsDirectory(aside));
  EXPECT_EQ(Files::List(dir.path()), (std::vector<std::string>{"prefs.db", std::string("prefs.db") + kDamagedSuffix}));

  log.Clear();
  PrefStore again(file, FixedClock);
  EXPECT_FALSE(again.inMemory());
  EXPECT_EQ(again.GetInt("coins"), c.coins.value_or(0) + 5);
  again.SetString("_date", "2024-03-01/10:00:00");
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(PrefStore(file).GetString("_date"), "2024-03-01/10:00:00");
}

INSTANTIATE_TEST_SUITE_P(Files, DamageTable, ::testing::ValuesIn(kDamageCases),
                         [](const auto& param) { return std::string(param.param.what); });

TEST(PrefsDamage, AFreshStoreVouchesForEveryKey) {
  TempDir dir;
  PrefStore p(dir.File("prefs.db"));
  EXPECT_FALSE(p.MayHaveLost("updated"));
  PrefStore memory("");
  EXPECT_FALSE(memory.MayHaveLost("updated"));
}

TEST(PrefsDamage, ARebuiltStoreRemembersItMayHaveLostKeys) {
  TempDir dir;
  const std::string file = dir.File("prefs.db");
  Write(file, Files::Bytes{});
  { PrefStore(file, FixedClock).SetInt("coins", 3); }
  PrefStore again(file);
  EXPECT_TRUE(again.MayHaveLost("updated"));  // in a later run too
  EXPECT_FALSE(again.MayHaveLost("coins"));
  again.SetInt("updated", 1);
  EXPECT_FALSE(again.MayHaveLost("updated"));
}

TEST(PrefsDamage, AnEarlierDamagedCopyIsNeverOverwritten) {
  TempDir dir;
  const std::string file = dir.File("prefs.db");
  const std::string first = file + kDamagedSuffix;
  Write(file, Files::Bytes(10, 'a'));
  { PrefStore p(file, FixedClock); }
  Write(file, Files::Bytes(10, 'b'));
  Write(file + kDamagedSuffix + "-2-journal", Files::Bytes(3, 'j'));  // the journal's name is taken too
  LogCapture log;
  { PrefStore p(file, FixedClock); }
  EXPECT_EQ(Files::Read(first), Files::Bytes(10, 'a'));
  EXPECT_EQ(Files::Read(file + kDamagedSuffix + "-3"), Files::Bytes(10, 'b'));
  EXPECT_TRUE(log.Contains("moved it to '" + file + kDamagedSuffix + "-3'"));
}

TEST(PrefsDamage, ANewStoreIsBuiltAsideAndRenamedIntoPlace) {
  TempDir dir;
  const std::string file = dir.File("prefs.db");
  // What a run that ended while building leaves: a whole store under the
  // building name, none in place. It is taken, not lost.
  Seed(dir.File("elsewhere.db"));
  ASSERT_TRUE(Files::Rename(dir.File("elsewhere.db"), file + ".new"));
  LogCapture log;
  {
    PrefStore p(file);
    EXPECT_EQ(p.GetInt("coins"), kCoins);
  }
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(Files::List(dir.path()), std::vector<std::string>{"prefs.db"});
  // A first start never leaves an empty file, so an empty one is damage.
  TempDir other;
  { PrefStore p(other.File("prefs.db")); }
  EXPECT_GT(Files::Size(other.File("prefs.db")), 0);
}

TEST(PrefsDamage, AStoreCutOffWhileBuildingIsBuiltAgain) {
  TempDir dir;
  const std::string file = dir.File("prefs.db");
  Seed(file + ".new");
  Write(file + ".new-journal", Files::Bytes(512, 0x22));  // the build's transaction never ended
  LogCapture log;
  {
    PrefStore p(file);
    EXPECT_FALSE(p.inMemory());
    EXPECT_FALSE(p.HasKey("coins"));
    p.SetInt("coins", 2);
  }
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(Files::List(dir.path()), std::vector<std::string>{"prefs.db"});
  EXPECT_EQ(PrefStore(file).GetInt("coins"), 2);
}

// A second program holds a write lock through the open (a reserved lock
// lets readers in). Moving its file would part its writes from ours, so
// the store keeps what it can read in memory and leaves the file alone.
TEST(PrefsDamage, AStoreLockedByAnotherProgramIsReadIntoMemoryAndLeftAlone) {
  TempDir dir;
  const std::string file = dir.File("prefs.db");
  Seed(file);
  const auto before = Files::Read(file);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  LogCapture log;
  {
    PrefStore p(file, FixedClock);
    EXPECT_TRUE(p.inMemory());
    EXPECT_EQ(p.GetInt("coins"), kCoins);
    ExpectSeededValues(p);
    EXPECT_TRUE(p.MayHaveLost("neverWritten"));
    p.SetInt("coins", kCoins + 7);  // coins are still credited, for this run
    EXPECT_EQ(p.GetInt("coins"), kCoins + 7);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("locked by another program"), std::string::npos) << log.Lines()[0].text;
    EXPECT_NE(log.Lines()[0].text.find("6 keys read from it"), std::string::npos) << log.Lines()[0].text;
    EXPECT_NE(log.Lines()[0].text.find(kFallbackLine), std::string::npos);
  }
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(Files::Read(file), before);
  EXPECT_EQ(Files::List(dir.path()), std::vector<std::string>{"prefs.db"});
  log.Clear();
  PrefStore later(file);
  EXPECT_FALSE(later.inMemory());
  EXPECT_EQ(later.GetInt("coins"), kCoins);
  EXPECT_TRUE(log.Lines().empty());
}

// Bits of what went wrong in a check run as another user.
enum : int { kInMemory = 1, kCoinsWrong = 2, kCreditLost = 4, kLogWrong = 8, kNotInMemory = 16 };

// SQLite never opens the file, so a journal beside it stays, and goes
// aside with it: played back into the new store it would damage that.
TEST(PrefsDamage, AnUnreadableFileIsKeptAsideWithItsJournalAndANewStoreStarted) {
  TempDir dir;
  const std::string file = dir.File("prefs.db");
  Seed(file);
  const Files::Bytes journal(512, 0x11);
  Write(file + "-journal", journal);
  ASSERT_EQ(::chmod(file.c_str(), 0), 0);
  GiveAway(file);
  GiveAway(file + "-journal");
  GiveAway(dir.path());
  int bits = RunUnprivileged([&] {
    int out = 0;
    LogCapture log;
    PrefStore p(file, FixedClock);
    if (p.inMemory()) out |= kInMemory;
    if (p.HasKey("coins")) out |= kCoinsWrong;
    p.SetInt("coins", 5);
    if (log.Lines().size() != 1 || !log.Contains("cannot be opened") || !log.Contains(kCoinsLost) ||
        !log.Contains(std::string("moved it to '") + file + kDamagedSuffix + "'"))
      out |= kLogWrong;
    return out;
  });
  EXPECT_EQ(bits, 0);
  EXPECT_TRUE(Files::Exists(file + kDamagedSuffix));
  EXPECT_EQ(Files::Read(file + kDamagedSuffix + "-journal"), journal);
  EXPECT_FALSE(Files::Exists(file + "-journal"));
  PrefStore later(file);
  EXPECT_EQ(later.GetInt("coins"), 5);
}

// No new store can be made in a directory that may not be written: the
// salvaged keys are kept in memory, and coins are still credited.
TEST(PrefsDamage, ADamagedFileInAReadOnlyDirectoryIsReadIntoMemory) {
  TempDir dir;
  const std::string file = dir.File("prefs.db");
  Seed(file);
  SetByte<18, 3>(file);
  const auto before = Files::Read(file);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
  GiveAway(file);
  int bits = RunUnprivileged([&] {
    int out = 0;
    LogCapture log;
    PrefStore p(file, FixedClock);
    if (!p.inMemory()) out |= kNotInMemory;
    if (p.GetInt("coins") != kCoins) out |= kCoinsWrong;
    p.SetInt("coins", kCoins + 10);
    if (p.GetInt("coins") != kCoins + 10) out |= kCreditLost;
    if (log.Lines().size() != 1 || !log.Contains(kFallbackLine) || !log.Contains("6 keys saved") ||
        !log.Contains("no new store can be made there"))
      out |= kLogWrong;
    return out;
  });
  EXPECT_EQ(bits, 0);
  ::chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(Files::Read(file), before);
  EXPECT_EQ(Files::List(dir.path()), std::vector<std::string>{"prefs.db"});
}

TEST(PrefsDamage, AReadOnlyDirectoryKeepsWhatASoundFileHoldsInMemory) {
  TempDir dir;
  const std::string file = dir.File("prefs.db");
  { PrefStore(file).SetInt("coins", 30); }
  ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  // The user owns the file but not the directory: the file opens for
  // writing, and only the journal cannot be made.
  GiveAway(file);
  int bits = RunUnprivileged([&] {
    int out = 0;
    LogCapture log;
    PrefStore p(file);
    if (!p.inMemory()) out |= kNotInMemory;
    if (p.GetInt("coins") != 30) out |= kCoinsWrong;
    p.SetInt("coins", 31);
    if (p.GetInt("coins") != 31) out |= kCreditLost;
    if (log.Count(kFallbackLine) != 1 || log.Lines().size() != 1) out |= kLogWrong;
    return out;
  });
  EXPECT_EQ(bits, 0);
  ::chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(PrefStore(file).GetInt("coins"), 30);
}

TEST(PrefsDamage, ADataDirectoryThatCannotBeMadeFallsBackToMemory) {
  TempDir dir;
  ASSERT_TRUE(Files::WriteAtomic(dir.File("plain-file"), std::string_view("x")));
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

// Many damaged copies of one store, each with a few bytes changed at
// places drawn from a fixed seed. The bytes of the coin total's own cell
// are spared: a changed value in a sound page is no damage a reader can
// see. Whatever else is hit, the store opens on a file, the coins read as
// they were or are reported lost (never as another number), there is at
// most one line, and the next open is clean.
TEST(PrefsDamage, ManyByteFlipsNeverCostMoreThanTheDamagedRows) {
  TempDir seedDir;
  Seed(seedDir.File("prefs.db"));
  const Files::Bytes sound = Bytes(seedDir.File("prefs.db"));
  const size_t coinsCell = kPage + (size_t{sound[CellPointerOf(sound, "coins")]} << 8 |
                                    sound[CellPointerOf(sound, "coins") + 1]);
  std::mt19937 random(20240301);
  int repaired = 0, coinsKept = 0;
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Files::Bytes b = sound;
    const int flips = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < flips; ++i) {
      // Half the flips in the header and the table page's front, where a
      // byte matters most.
      size_t at = random() % 2 ? random() % b.size() : (random() % 2 ? random() % 100 : kPage + random() % 64);
      if (at >= coinsCell && at < coinsCell + 16) continue;
      b[at] ^= static_cast<uint8_t>(1 + random() % 255);
    }
    TempDir dir;
    const std::string file = dir.File("prefs.db");
    Write(file, b);
    LogCapture log;
    {
      PrefStore p(file, FixedClock);
      ASSERT_FALSE(p.inMemory());
      if (p.HasKey("coins")) {
        EXPECT_EQ(p.GetInt("coins"), kCoins);
        ++coinsKept;
      }
      ASSERT_LE(log.Lines().size(), 1u);
      if (!log.Lines().empty()) {
        ++repaired;
        EXPECT_TRUE(Files::Exists(file + kDamagedSuffix));
        EXPECT_EQ(log.Contains(kCoinsLost), !p.HasKey("coins")) << log.Lines()[0].text;
        EXPECT_TRUE(Printable(log.Lines()[0].text)) << log.Lines()[0].text;
      }
      p.SetInt("coins", 1);
    }
    log.Clear();
    PrefStore again(file);
    EXPECT_FALSE(again.inMemory());
    EXPECT_EQ(again.GetInt("coins"), 1);
    EXPECT_TRUE(log.Lines().empty());
  }
  // The draw hits enough to mean something, and salvage mostly works.
  EXPECT_GT(repaired, 50);
  EXPECT_GT(coinsKept, 120);
}

}  // namespace
}  // namespace kudak
