/*
 * Checks how service settings are put together: built-in defaults first, then JSON laid over them
 * key by key. Most tests take Settings from a fresh World and load text or a file into it; the
 * layering tests write their files first and then make a World that is given the paths. A bad
 * value must leave the earlier one standing and put its key in the log.
 */
#include "platform/io/settings.h"

#include <gtest/gtest.h>

#include "local_server.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace kudak {
namespace {

using testing::TempDir;

// Later tests take these same addresses as the sign that a key was left alone, so a changed
// default has to be changed there too.
TEST(Settings, DefaultsPointAtTheLocalBackEnd) {
  World world;
  const Settings& s = world.System<Settings>();
  EXPECT_EQ(s.updateService, "http://127.0.0.1:8765");
  EXPECT_EQ(s.clipTimeUrl, "http://127.0.0.1:8765/cliptime.php");
  EXPECT_EQ(s.probeUrl, "http://127.0.0.1:8765/probe");
  EXPECT_EQ(s.http.connectTimeoutSeconds, 10);
  EXPECT_EQ(s.http.lowSpeedSeconds, 20);
  EXPECT_EQ(s.http.caFile, "");
}

// The nested "http" object is merged field by field and does not replace the whole group:
// lowSpeedSeconds becomes 3 while connectTimeoutSeconds beside it stays 10.
TEST(Settings, AFileOverridesOnlyWhatItNames) {
  World world;
  Settings& s = world.System<Settings>();
  LogCapture log;
  EXPECT_TRUE(s.LoadText(R"({"scoreService": "https://scores.example", "http": {"lowSpeedSeconds": 3,
                              "caFile": "certs/local.pem"}})",
                         "/etc/kudak/services.json"));
  EXPECT_EQ(s.scoreService, "https://scores.example");
  EXPECT_EQ(s.timeService, "http://127.0.0.1:8765");
  EXPECT_EQ(s.http.lowSpeedSeconds, 3);
  EXPECT_EQ(s.http.connectTimeoutSeconds, 10);
  EXPECT_EQ(s.http.caFile, "/etc/kudak/certs/local.pem");  // relative to the file naming it
  EXPECT_TRUE(log.Lines().empty());
}

// `logFragment` need only occur somewhere in the log, so the wording around a key's name may
// change freely.
struct BadSettingsCase {
  const char* text;
  const char* logFragment;
  bool loads;  // false: the whole file is refused
};

// There are two degrees of failure. Text that is not a JSON object makes LoadText return false; a
// wrong type, a number out of range or an unknown key costs only that key, and the load still
// returns true. A maxRedirects of 2.5 is refused, not cut to 2: the field stays 5.
TEST(Settings, BadInputIsLoggedAndTheEarlierValueKept) {
  const BadSettingsCase cases[] = {
      {"{not json", "not a JSON object", false},
      {"[1, 2]", "not a JSON object", false},
      {R"({"probeUrl": 7})", "'probeUrl'", true},
      {R"({"colour": "red"})", "unknown key 'colour'", true},
      {R"({"http": {"lowSpeedSeconds": -1}})", "'http.lowSpeedSeconds'", true},
      {R"({"http": {"maxRedirects": 2.5}})", "'http.maxRedirects'", true},
      {R"({"http": {"retries": 2}})", "unknown key 'http.retries'", true},
      {R"({"http": "fast"})", "'http'", true},
      {R"({"packs": {"maxSceneDepth": 0}})", "'packs.maxSceneDepth'", true},
      {R"({"packs": {"maxEntryBytes": "64M"}})", "'packs.maxEntryBytes'", true},
      {R"({"packs": {"maxFiles": 9}})", "unknown key 'packs.maxFiles'", true},
  };
  for (const BadSettingsCase& c : cases) {
    // A fresh World for each row, so that a value let through by one row cannot carry over into
    // the next.
    World world;
    Settings& s = world.System<Settings>();
    LogCapture log;
    EXPECT_EQ(s.LoadText(c.text, "test"), c.loads) << c.text;
    EXPECT_TRUE(log.Contains(c.logFragment)) << c.text;
    // These fields are checked after every row, not just the row that names them, so a bad key may
    // not disturb its neighbours either.
    EXPECT_EQ(s.probeUrl, "http://127.0.0.1:8765/probe");
    EXPECT_EQ(s.http.lowSpeedSeconds, 20);
    EXPECT_EQ(s.http.maxRedirects, 5);
    EXPECT_EQ(s.packs.scene.maxDepth, PackLimits().scene.maxDepth);
    EXPECT_EQ(s.packs.maxEntryBytes, PackLimits().maxEntryBytes);
  }
}

// Each service is named in a different number of layers: timeService in one, scoreService in two,
// packServer in all three, updateService in none. Each must end with the value of the last layer
// that names it, or with the default.
TEST(Settings, LayersShippedThenDataDirectoryThenCommandLine) {
  TempDir dir;
  Files::MakeDirectories(dir / "assets");
  // The shipped file lies beside the asset directory. WorldConfig is given no path to it, so it
  // has to be found from the directories it does get.
  Files::MakeDirectories(dir / "config");
  Files::MakeDirectories(dir / "data");
  Files::WriteAtomic(dir / "config/services.json",
                     std::string_view(R"({"timeService": "http://shipped", "scoreService": "http://shipped",
                                           "packServer": "http://shipped"})"));
  Files::WriteAtomic(dir / "data/services.json",
                     std::string_view(R"({"scoreService": "http://data", "packServer": "http://data"})"));
  Files::WriteAtomic(dir / "cli.json", std::string_view(R"({"packServer": "http://cli"})"));
  World world(WorldConfig{dir / "assets", dir / "data", 1, true, dir / "cli.json"});
  const Settings& s = world.System<Settings>();
  EXPECT_EQ(s.timeService, "http://shipped");
  EXPECT_EQ(s.scoreService, "http://data");
  EXPECT_EQ(s.packServer, "http://cli");
  EXPECT_EQ(s.updateService, "http://127.0.0.1:8765");
}

TEST(Settings, AMissingCommandLineFileIsLoggedAndIgnored) {
  TempDir dir;
  // Made before the World, unlike in most tests here, because the missing file is reported while
  // the World and its Settings are being set up.
  LogCapture log;
  World world(WorldConfig{"", "", 1, true, dir / "none.json"});
  EXPECT_EQ(world.System<Settings>().packServer, "http://127.0.0.1:8765/packs");
  EXPECT_TRUE(log.Contains("none.json cannot be read"));
}

// Keeps config/services.json and the defaults in ServiceSettings equal: whoever changes one of the
// compared values must change the other. The empty log shows that the file has no unknown or
// refused key.
TEST(Settings, TheShippedFileHoldsTheDefaults) {
  World world;
  Settings& s = world.System<Settings>();
  LogCapture log;
  // An ASSERT, because settings that were never loaded would still equal the defaults and pass
  // every comparison below.
  ASSERT_TRUE(s.LoadFile(KUDAK_SOURCE_DIR "/config/services.json"));
  EXPECT_TRUE(log.Lines().empty());
  const ServiceSettings defaults;
  EXPECT_EQ(s.updateService, defaults.updateService);
  EXPECT_EQ(s.scoreService, defaults.scoreService);
  EXPECT_EQ(s.packServer, defaults.packServer);
  EXPECT_EQ(s.probeUrl, defaults.probeUrl);
  EXPECT_EQ(s.clipTimeUrl, defaults.clipTimeUrl);
  EXPECT_EQ(s.http.maxBodyBytes, defaults.http.maxBodyBytes);
  EXPECT_EQ(s.packs.maxEntries, defaults.packs.maxEntries);
  EXPECT_EQ(s.packs.maxEntryBytes, defaults.packs.maxEntryBytes);
  EXPECT_EQ(s.packs.maxPackBytes, defaults.packs.maxPackBytes);
  EXPECT_EQ(s.packs.maxManifestBytes, defaults.packs.maxManifestBytes);
  EXPECT_EQ(s.packs.maxCompressionRatio, defaults.packs.maxCompressionRatio);
  EXPECT_EQ(s.packs.scene.maxBytes, defaults.packs.scene.maxBytes);
  EXPECT_EQ(s.packs.scene.maxDepth, defaults.packs.scene.maxDepth);
}

// The flat key "maxSceneBytes" lands in the nested field scene.maxBytes, and maxDepth beside it
// keeps its default.
TEST(Settings, PackLimitsOverrideOnlyWhatTheyName) {
  World world;
  Settings& s = world.System<Settings>();
  LogCapture log;
  EXPECT_TRUE(s.LoadText(R"({"packs": {"maxSceneBytes": 1000, "maxCompressionRatio": 40}})", "test"));
  EXPECT_EQ(s.packs.scene.maxBytes, 1000);
  EXPECT_EQ(s.packs.maxCompressionRatio, 40);
  EXPECT_EQ(s.packs.scene.maxDepth, PackLimits().scene.maxDepth);
  EXPECT_TRUE(log.Lines().empty());
}

TEST(Settings, UrlJoinsWithOneSlash) {
  EXPECT_EQ(Settings::Url("http://h", "servertime.php"), "http://h/servertime.php");
  EXPECT_EQ(Settings::Url("http://h/", "/servertime.php"), "http://h/servertime.php");
  EXPECT_EQ(Settings::Url("http://h/base//", "service/forceUpdate.php"), "http://h/base/service/forceUpdate.php");
}

}  // namespace
}  // namespace kudak
