// What the content draws is for a Persian child: no Latin letters or
// digits, neither as drawn text nor as emoji (keycap digits, the "1234" and
// "abc" signs), in the pictures, letters and videos of any content table.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "utf8.h"

namespace fs = std::filesystem;

namespace {

bool IsLatin(char32_t c) { return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }

// Keycaps (1️⃣ 2️⃣ 3️⃣, 🔟), the input signs (🔠 🔡 🔢 🔣 🔤) and squared Latin
// letters (🅰 🆎 🆗).
bool IsLatinEmoji(char32_t c) {
  return c == U'\u20E3' || c == U'\U0001F51F' || (c >= U'\U0001F520' && c <= U'\U0001F524') ||
         (c >= U'\U0001F170' && c <= U'\U0001F19A');
}

// Every "text" and "emoji" string under `node`, with where it is.
void CollectWriting(const nlohmann::json& node, const std::string& where,
                    std::vector<std::pair<std::string, std::string>>& out) {
  if (node.is_object()) {
    for (auto it = node.begin(); it != node.end(); ++it) {
      const std::string at = where + "." + it.key();
      if ((it.key() == "text" || it.key() == "emoji") && it->is_string()) out.emplace_back(at, it->get<std::string>());
      else CollectWriting(*it, at, out);
    }
  } else if (node.is_array()) {
    for (size_t i = 0; i < node.size(); ++i) CollectWriting(node[i], where + "[" + std::to_string(i) + "]", out);
  }
}

TEST(PersianWriting, NothingDrawnWritesLatinLettersOrDigits) {
  size_t tables = 0, strings = 0;
  for (const auto& dir : fs::directory_iterator(KUDAK_ASSETS_SOURCE)) {
    const fs::path table = dir.path() / "content.json";
    if (!fs::exists(table)) continue;
    std::ifstream in(table);
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(doc.is_object()) << table;
    ++tables;
    std::vector<std::pair<std::string, std::string>> writing;
    // What is spoken is not drawn.
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (it.key() != "voices") CollectWriting(*it, it.key(), writing);
    for (const auto& [where, text] : writing) {
      ++strings;
      const std::u32string points = contentgen::CodePoints(text);
      const bool latin =
          std::any_of(points.begin(), points.end(), [](char32_t c) { return IsLatin(c) || IsLatinEmoji(c); });
      EXPECT_FALSE(latin) << dir.path().filename().string() << ": " << where << " writes \"" << text << "\"";
    }
  }
  EXPECT_GT(tables, 5u);
  EXPECT_GT(strings, 100u);
}

}  // namespace
