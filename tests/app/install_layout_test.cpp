// Where the executable finds its content: installed under any prefix,
// in its build tree, or at the system's place; and --version.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "app/app.h"
#include "content/force_update.h"
#include "platform/core/version.h"
#include "platform/io/files.h"
#include "support/case_name.h"
#include "support/game_test.h"

namespace kudak {
namespace {

struct LayoutCase {
  const char* name;
  std::vector<const char*> dirs;  // made under a temporary root
  const char* exeDir;
  const char* expected;  // under the temporary root; absolute when it starts with '/'
};

class AssetRoot : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(AssetRoot, IsFoundBesideTheExecutable) {
  const LayoutCase& c = GetParam();
  test::TempDir root;
  for (const char* d : c.dirs) ASSERT_TRUE(Files::MakeDirectories(Files::Join(root.path(), d)));
  std::string expected = c.expected[0] == '/' ? c.expected : Files::Join(root.path(), c.expected);
  EXPECT_EQ(AssetRootFor(Files::Join(root.path(), c.exeDir)), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, AssetRoot,
    ::testing::Values(
        LayoutCase{"installed under usr", {"usr/bin", "usr/share/kudak/assets/scenes"}, "usr/bin",
                   "usr/bin/../share/kudak/assets"},
        LayoutCase{"installed as a game", {"usr/games", "usr/share/kudak/assets/scenes"}, "usr/games",
                   "usr/games/../share/kudak/assets"},
        LayoutCase{"installed under opt", {"opt/kudak/bin", "opt/kudak/share/kudak/assets/scenes"}, "opt/kudak/bin",
                   "opt/kudak/bin/../share/kudak/assets"},
        LayoutCase{"build tree", {"build/src/app", "build/assets/scenes"}, "build/src/app", "build/src/app/../../assets"},
        // An assets folder without scenes is someone else's.
        LayoutCase{"content without scenes", {"usr/bin", "usr/share/kudak/assets"}, "usr/bin",
                   "/usr/share/kudak/assets"},
        LayoutCase{"nothing beside it", {"elsewhere/bin"}, "elsewhere/bin", "/usr/share/kudak/assets"}),
    [](const auto& p) { return test::CaseName(p.param.name); });

struct DataDirCase {
  const char* name;
  bool existed;  // made by an earlier version, open to everyone
};

class DataDir : public ::testing::TestWithParam<DataDirCase> {};

// What a child keeps (prefs, packs, the reminder) is listed by no other
// account; the folders above it are left as they were made.
TEST_P(DataDir, IsTheOwnersAlone) {
  test::TempDir root, assets;
  namespace fs = std::filesystem;
  const std::string parent = Files::Join(root.path(), "share"), dir = Files::Join(parent, "kudak");
  ASSERT_TRUE(Files::MakeDirectories(GetParam().existed ? dir : parent));
  fs::permissions(parent, fs::perms(0755));
  if (GetParam().existed) fs::permissions(dir, fs::perms(0755));
  AppOptions o;
  o.headless = true;
  o.dataDir = dir;
  o.assetRoot = assets.path();  // no scenes: the boot stops after making the folder
  LogCapture log;
  App app(o);
  app.Boot();
  EXPECT_EQ(fs::status(dir).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(fs::status(parent).permissions() & fs::perms::all, fs::perms(0755));
}

INSTANTIATE_TEST_SUITE_P(Cases, DataDir, ::testing::Values(DataDirCase{"new", false}, DataDirCase{"existing", true}),
                         [](const auto& p) { return test::CaseName(p.param.name); });

TEST(Version, IsAnOptionOfItsOwn) {
  const char* argv[] = {"kudak", "--version"};
  AppOptions o;
  std::string error;
  ASSERT_TRUE(ParseOptions(2, const_cast<char**>(argv), o, error)) << error;
  EXPECT_TRUE(o.version);
}

TEST(Help, IsAnOptionThatStopsWithoutAnError) {
  const char* argv[] = {"kudak", "--headless", "--help"};
  AppOptions o;
  std::string error;
  ASSERT_TRUE(ParseOptions(3, const_cast<char**>(argv), o, error)) << error;
  EXPECT_TRUE(o.help);
}

struct HintCase {
  const char* name;
  bool headless;
  const char* script;
  bool hinted;
};

class StartHints : public ::testing::TestWithParam<HintCase> {};

TEST_P(StartHints, AreGivenOnlyWhenNothingDrivesTheHeadlessGame) {
  AppOptions o;
  o.headless = GetParam().headless;
  o.script = GetParam().script;
  std::string hint = StartHint(o);
  EXPECT_EQ(!hint.empty(), GetParam().hinted) << hint;
  if (GetParam().hinted) {
    EXPECT_NE(hint.find("--script -"), std::string::npos) << hint;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, StartHints,
                         ::testing::Values(HintCase{"headless alone", true, "", true},
                                           HintCase{"headless with a file", true, "play.scenario", false},
                                           HintCase{"headless with standard input", true, "-", false},
                                           HintCase{"in a window", false, "", false}),
                         [](const auto& p) { return test::CaseName(p.param.name); });

TEST(Version, IsTheNumberTheUpdateCheckCompares) {
  // The update service answers a decimal number; the printed version must
  // read as the same one, or an installed game would ask to be updated
  // to itself.
  auto printed = ParseDecimal(kVersion);
  ASSERT_TRUE(printed.has_value()) << kVersion;
  EXPECT_EQ(static_cast<float>(*printed), ForceUpdate{}.VersionName);
}

}  // namespace
}  // namespace kudak
