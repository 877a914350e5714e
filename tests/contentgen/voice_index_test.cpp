// The index of spoken lines the parents record: it follows the voice tables
// entry by entry, so a line added to a table is listed with nothing else to
// do, and the game reads back what the content build wrote.
#include "voice_index.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/io/files.h"
#include "rewards/own_voices.h"

namespace fs = std::filesystem;

namespace {

TEST(VoiceIndex, ListsEveryLineOfEveryTableInOrder) {
  const fs::path dir = fs::path(::testing::TempDir()) / "voice_index_tables";
  fs::create_directories(dir);
  // Neither the tables nor the lion and the cat stand in alphabetical order, so an index that
  // sorted them would fail.
  const std::vector<std::pair<std::string, std::string>> tables = {
      {"animals", (dir / "animals.json").string()}, {"shell", (dir / "shell.json").string()},
      {"clocks", (dir / "clocks.json").string()}};
  // Covers both forms an entry may take, a bare string and an object with a "text" key. Each
  // unnamed stream closes at its semicolon, before VoiceIndex reads the file.
  std::ofstream(tables[0].second) << R"({"voices": {"lion": "شیر", "cat": {"text": "گربه", "speed": 110}}})";
  // A table without voices adds no line, which is why three tables give three lines.
  std::ofstream(tables[1].second) << R"({"pictures": {}})";
  std::ofstream(tables[2].second) << R"({"voices": {"one": "ساعت یک"}})";
  auto lines = kudak::OwnVoices::ParseIndex(contentgen::VoiceIndex(tables).dump());
  fs::remove_all(dir);
  // Stops here on a wrong count, since the loop below indexes lines by the size of want.
  ASSERT_EQ(lines.size(), 3u);
  const std::vector<std::tuple<std::string, std::string, std::string>> want = {
      {"animals", "voices/animals/lion.wav", "شیر"},
      {"animals", "voices/animals/cat.wav", "گربه"},
      {"clocks", "voices/clocks/one.wav", "ساعت یک"}};
  for (size_t i = 0; i < want.size(); ++i)
    EXPECT_EQ(std::tie(lines[i].group, lines[i].clip, lines[i].text), want[i]) << i;
}

// Checked both ways: a listed clip must exist on disk, and a voice in a source table must be
// listed. Either check alone would miss a stale or a forgotten line.
TEST(VoiceIndex, TheBuiltIndexNamesEveryVoiceTheTablesMake) {
  auto text = kudak::Files::ReadText(std::string(KUDAK_ASSETS_BUILT) + "/voices.json");
  ASSERT_TRUE(text) << "voices.json was not made";
  std::set<std::string> listed;
  for (const auto& line : kudak::OwnVoices::ParseIndex(*text)) {
    listed.insert(line.clip);
    EXPECT_TRUE(fs::exists(std::string(KUDAK_ASSETS_BUILT) + "/" + line.clip)) << line.clip;
  }
  for (const auto& table : fs::directory_iterator(KUDAK_ASSETS_SOURCE)) {
    std::ifstream in(table.path() / "content.json");
    // Entries of the assets folder without a content.json fail to open and are skipped.
    if (!in) continue;
    auto doc = nlohmann::json::parse(in, nullptr, false);
    if (!doc.contains("voices")) continue;
    for (const auto& [name, entry] : doc["voices"].items()) {
      // The folder and the entry name make the clip's path: cl_wrong in classic_levels gives
      // voices/classic_levels/cl_wrong.wav.
      const std::string clip = "voices/" + table.path().filename().string() + "/" + name + ".wav";
      EXPECT_TRUE(listed.count(clip)) << clip << " is not in the index";
    }
  }
}

}  // namespace
