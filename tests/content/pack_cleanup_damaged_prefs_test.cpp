// The version clean-up on a preference store rebuilt from a damaged file:
// "updated" reads 0 there because it was lost with the file, not because
// the clean-up never ran, so the stored packs stay.
#include <gtest/gtest.h>

#include <random>

#include "content/pack_manager_fixture.h"
#include "platform/io/prefs.h"

namespace kudak::test {
namespace {

// One way a store file can be damaged. The builder gets a scratch path so that it can write a real
// store there first and spoil its bytes; a builder that needs no real store ignores the path.
struct DamagedStoreCase {
  const char* what;
  Files::Bytes (*bytes)(const std::string& scratch);
  bool updatedSaved;  // "updated" = 1 is salvaged from the damaged file
};

void PrintTo(const DamagedStoreCase& c, std::ostream* os) { *os << c.what; }

// Gives the bytes of a real store holding two values. The inner scope destroys the store before
// the file is read, so nothing still has it open; a failed read gives empty bytes.
Files::Bytes StoreBytes(const std::string& scratch) {
  {
    PrefStore p(scratch);
    p.SetInt("updated", 1);
    p.SetInt("coins", 90);
  }
  auto b = Files::Read(scratch);
  return b ? *b : Files::Bytes{};
}

const DamagedStoreCase kDamagedStores[] = {
    {"Empty", [](const std::string&) { return Files::Bytes{}; }, false},
    {"CutToOneByte",
     [](const std::string& s) {
       Files::Bytes b = StoreBytes(s);
       b.resize(1);
       return b;
     },
     false},
    {"RandomBytes",
     [](const std::string&) {
       // The fixed seed gives the same 8192 bytes on every run, so a failure can be repeated.
       std::mt19937 random(3);
       Files::Bytes b(8192);
       for (auto& x : b) x = static_cast<uint8_t>(random());
       return b;
     },
     false},
    {"ReadOnlyHeader",
     [](const std::string& s) {
       Files::Bytes b = StoreBytes(s);
       b[18] = 3;
       return b;
     },
     true},
};

class PackManagerOnADamagedStore : public PackManager, public ::testing::WithParamInterface<DamagedStoreCase> {};

TEST_P(PackManagerOnADamagedStore, KeepsEveryStoredPackThisStartAndTheNext) {
  for (int i = 0; i < 4; ++i) Store(i);
  // The damaged file has to be in place before Boot, since the app finds its preferences there.
  ASSERT_TRUE(Files::WriteAtomic(dataDir() + "/prefs.db", GetParam().bytes(dataDir() + "/scratch.db")));
  Files::Remove(dataDir() + "/scratch.db");
  AddScene("Menu", ManagerScene(type, urls, names, ""));
  Boot("Menu");
  // Passing false keeps the fixture from writing "updated" itself, so the 1 read below was either
  // salvaged or written by this start.
  BeforeStart(false, "3.8");
  EXPECT_TRUE(log.Contains("started a new store"));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Files::Exists(StoragePath(i))) << i;
  EXPECT_EQ(prefs().GetInt("updated"), 1);
  EXPECT_FALSE(log.Contains("updated to new version"));
  EXPECT_FALSE(log.Contains("Deleted "));
  // The notice belongs only to the stores that lost the flag. Where "updated" was salvaged,
  // "coins" comes back as 90 with it; otherwise it reads 0.
  EXPECT_EQ(log.Contains("stored packs kept"), !GetParam().updatedSaved);
  EXPECT_EQ(prefs().GetInt("coins"), GetParam().updatedSaved ? 90 : 0);

  // Clearing the log makes the checks below see the second start alone, which must find a sound
  // store and report nothing.
  log.Clear();
  Run("restart");
  BeforeStart(false, "3.8");
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Files::Exists(StoragePath(i))) << i;
  EXPECT_FALSE(log.Contains("updated to new version"));
  EXPECT_FALSE(log.Contains("stored packs kept"));
  EXPECT_FALSE(log.Contains("preferences:"));
}

INSTANTIATE_TEST_SUITE_P(Stores, PackManagerOnADamagedStore, ::testing::ValuesIn(kDamagedStores),
                         [](const auto& param) { return std::string(param.param.what); });

}  // namespace
}  // namespace kudak::test
