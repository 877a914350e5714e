// What the server's tests share: a kudak-server of the test's own and the
// engine's HTTP client asking it, with the score report a child sends.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <utility>

#include "local_server.h"
#include "platform/core/world.h"
#include "platform/io/http.h"

namespace kudak::testing {

struct Child {
  std::string mobile, name, age, city;
};

inline std::string ScoreQuery(const Child& c, const std::string& score) {
  return "/api/scores?mobile=" + UrlEncode(c.mobile) + "&name=" + UrlEncode(c.name) + "&age=" + UrlEncode(c.age) +
         "&city=" + UrlEncode(c.city) + "&score=" + UrlEncode(score) + "&application_id=10";
}

// The engine's client for one server; made after the server, so its
// connections close first.
class ServerClient {
 public:
  explicit ServerClient(const LocalServer& server) : server_(server) {}

  // GET of a path on the server: the status and the body.
  std::pair<int, std::string> Get(const std::string& pathAndQuery) { return Answer(http.Get(server_.Url(pathAndQuery))); }
  // DELETE of a path on the server: the status and the body.
  std::pair<int, std::string> Delete(const std::string& pathAndQuery) {
    return Answer(http.Delete(server_.Url(pathAndQuery)));
  }
  nlohmann::json Report(const Child& c, int score) {
    auto [status, body] = Get(ScoreQuery(c, std::to_string(score)));
    EXPECT_EQ(status, 200) << body;
    return nlohmann::json::parse(body, nullptr, false);
  }

  World world;
  Http& http = world.System<Http>();

 private:
  static std::pair<int, std::string> Answer(HttpRequest r) {
    EXPECT_TRUE(StepUntilDone(r));
    auto out = std::make_pair(r.status(), r.text());
    r.Release();
    return out;
  }
  const LocalServer& server_;
};

}  // namespace kudak::testing
