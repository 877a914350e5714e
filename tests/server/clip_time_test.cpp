#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <string>

#include "config.h"

namespace kudak {
namespace {

std::string ReadSource(const std::string& relative) {
  std::ifstream in(std::string(KUDAK_SOURCE_DIR) + "/" + relative);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The clip time tells the intro video scene how long to stay: longer than
// the clip holds its last frame, shorter cuts it off. Both the server's
// default and the shipped settings must follow the clip contentgen makes.
TEST(ClipTime, IsTheIntroVideosOwnLength) {
  const auto content = nlohmann::json::parse(ReadSource("assets/classic/content.json"), nullptr, false);
  ASSERT_FALSE(content.is_discarded());
  const double seconds = content.at("videos").at("intro").at("seconds").get<double>();

  EXPECT_EQ(server::ServerConfig{}.clipTime, seconds);
  server::ServerConfig shipped;
  ASSERT_TRUE(server::ParseConfig(ReadSource("config/server.json"), "config/server.json", shipped));
  EXPECT_EQ(shipped.clipTime, seconds);
}

}  // namespace
}  // namespace kudak
