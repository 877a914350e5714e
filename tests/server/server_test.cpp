/*
 * Checks the server from outside, through its answers and its log, and calls its calendar, time
 * and settings functions directly. Most server tests go through one fixture, which starts a server
 * from a JSON text and asks it over HTTP. Tests that vary the settings start a server in their own
 * body, and the parameterised ones take settings or paths from a table. Where the exact request
 * bytes or answer headers matter, a raw exchange replaces the engine's client. A test first makes
 * sure its server is running, since the later answers mean nothing without it.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <regex>

#include "clock.h"
#include "config.h"
#include "local_server.h"
#include "server_fixture.h"
#include "platform/io/files.h"
#include "platform/io/http.h"
#include "platform/core/world.h"
#include "scores.h"

namespace kudak {
namespace {

using nlohmann::json;
using testing::Child;
using testing::LocalServer;
using testing::ScoreQuery;
using testing::ServerClient;
using testing::StepUntilDone;

class ServerTest : public ::testing::Test {
 protected:
  // The default argument makes this the default constructor TEST_F needs, while a derived fixture
  // can pass settings of its own. The fixed time makes dates in the answers repeatable.
  explicit ServerTest(std::string config = R"({"fixedTime": "2024-10-15/08:09:10"})")
      : server(LocalServer::Options{std::move(config), {}}) {}
  // ASSERT_TRUE returns from the function it stands in, which a constructor does not allow.
  // Failing here also keeps the test body from running.
  void SetUp() override { ASSERT_TRUE(server.running()) << server.Log(); }

  std::pair<int, std::string> Get(const std::string& pathAndQuery) { return client.Get(pathAndQuery); }
  std::string Query(const Child& c, const std::string& score) { return ScoreQuery(c, score); }
  json Report(const Child& c, int score) { return client.Report(c, score); }

  // Members are built in this order and destroyed in reverse: the client keeps a reference to the
  // server, and http refers into the client, so the three must stay in sequence.
  LocalServer server;
  ServerClient client{server};
  Http& http = client.http;
};

// The settings name the time alone, so the clip time, version, link and text expected here are the
// server's defaults.
TEST_F(ServerTest, AnswersTheUpdateTimeAndClipServicesFromItsConfig) {
  EXPECT_EQ(Get("/servertime.php"), std::make_pair(200, std::string("2024-10-15/08:09:10")));
  EXPECT_EQ(Get("/cliptime.php"), std::make_pair(200, std::string("4")));
  EXPECT_EQ(Get("/service/forceUpdate.php").second, "1.0");
  auto [linkStatus, link] = Get("/service/forcelink.php");
  EXPECT_EQ(linkStatus, 200);
  EXPECT_EQ(link, server.Url("/update"));
  EXPECT_EQ(Get("/update").first, 200);
  EXPECT_EQ(Get("/service/forcetext.php.php").first, 200);
  EXPECT_EQ(Get("/probe"), std::make_pair(200, std::string("ok\n")));
  auto [status, png] = Get("/images/gift.png");
  EXPECT_EQ(status, 200);
  // The first four bytes of the PNG signature. The hex escape ends at P, which is no hex digit,
  // and substr from 0 is valid even for an empty body.
  EXPECT_EQ(png.substr(0, 4), "\x89PNG");
  EXPECT_EQ(Get("/nothing/here").first, 404);
}

// Empty settings leave the time unfixed, so the value can't be foretold and the form is checked
// instead. regex_match must match the whole text, so stray characters or a line end would fail it.
TEST(ServerClock, AnswersTheLocalTimeWhenNotFixed) {
  LocalServer server({"{}", {}});
  ASSERT_TRUE(server.running());
  World world;
  HttpRequest r = world.System<Http>().Get(server.Url("/servertime.php"));
  ASSERT_TRUE(StepUntilDone(r));
  EXPECT_TRUE(std::regex_match(r.text(), std::regex(R"(\d{4}-\d{2}-\d{2}/\d{2}:\d{2}:\d{2})"))) << r.text();
}

TEST_F(ServerTest, LogsMethodPathAndStatusButNeverTheQuery) {
  Report({"09127654321", "نیلوفر", "5", "کرج"}, 12);
  // Age, city and score are left out, which gives the 400 awaited in the log below.
  Get("/api/scores?mobile=09127654321&name=x");
  // An encoded "?" is decoded into the path; the log keeps the path as sent, up to it.
  Get("/api/scores%3Fmobile=09127654321&name=%D9%86%DB%8C%D9%84%D9%88%D9%81%D8%B1");
  // The same escape in lower-case hex, since both spellings decode to a question mark.
  Get("/api/scores%3fmobile=09127654321");
  HttpRequest head = http.Head(server.Url("/probe?mobile=09127654321"));
  ASSERT_TRUE(StepUntilDone(head));
  // Waiting comes before the log is copied: a search for text that must be absent would pass on a
  // log whose lines are still unwritten.
  EXPECT_TRUE(server.WaitForLog("GET /api/scores 200"));
  EXPECT_TRUE(server.WaitForLog("GET /api/scores 400"));
  EXPECT_TRUE(server.WaitForLog("HEAD /probe 200"));
  EXPECT_TRUE(server.WaitForLog("GET /api/scores 404"));
  std::string log = server.Log();
  EXPECT_EQ(log.find('?'), std::string::npos) << log;
  EXPECT_EQ(log.find("09127654321"), std::string::npos) << log;
  EXPECT_EQ(log.find("نیلوفر"), std::string::npos) << log;
  EXPECT_EQ(log.find("mobile"), std::string::npos) << log;
}

TEST_F(ServerTest, BoundsRequestSizesAndMethods) {
  // The request target is 3007 characters long: 7 for the path and question mark, then 3000 of
  // filler.
  EXPECT_EQ(Get("/probe?" + std::string(3000, 'a')).first, 414);
  std::string post = testing::RawExchange(server.port(), "POST /probe HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  EXPECT_TRUE(post.starts_with("HTTP/1.1 405")) << post;
  std::string big = testing::RawExchange(
      server.port(), "GET /probe HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: 1000000\r\n\r\n" +
                         std::string(1000000, 'x'));
  EXPECT_TRUE(big.starts_with("HTTP/1.1 413")) << big.substr(0, 100);
}

TEST_F(ServerTest, ServesPacksWithLengthHeadAndRanges) {
  std::string data;
  // Byte i is the letter i % 26, so a slice shows which offset it came from.
  for (int i = 0; i < 1000; ++i) data += static_cast<char>('a' + i % 26);
  Files::WriteAtomic(server.packsDir() + "/letters.pack", data);
  // Extra header lines must bring their own line ends; the last one added here is the blank line
  // that closes the head. With an empty argument the request has no Range header.
  auto Raw = [&](const std::string& lines) {
    return testing::RawExchange(server.port(), "GET /packs/letters.pack HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" +
                                                   lines + "\r\n");
  };
  std::string whole = Raw("");
  EXPECT_TRUE(whole.starts_with("HTTP/1.1 200"));
  EXPECT_NE(whole.find("Content-Length: 1000\r\n"), std::string::npos);
  EXPECT_TRUE(whole.ends_with(data));
  // Both ends of a range count, so 26-51 is 26 bytes. Offset 26 is an "a" again and 51 a "z",
  // giving one whole alphabet.
  std::string part = Raw("Range: bytes=26-51\r\n");
  EXPECT_TRUE(part.starts_with("HTTP/1.1 206")) << part;
  EXPECT_NE(part.find("Content-Range: bytes 26-51/1000\r\n"), std::string::npos) << part;
  EXPECT_TRUE(part.ends_with("abcdefghijklmnopqrstuvwxyz"));
  // The last byte is at 999, so a range from 5000 has nothing to give; the 416 answer still tells
  // the size.
  std::string beyond = Raw("Range: bytes=5000-\r\n");
  EXPECT_TRUE(beyond.starts_with("HTTP/1.1 416")) << beyond;
  EXPECT_NE(beyond.find("Content-Range: bytes */1000"), std::string::npos);

  EXPECT_EQ(Get("/packs/../server.json").first, 404);
  EXPECT_EQ(Get("/packs/%2E%2E/server.json").first, 404);
  EXPECT_EQ(Get("/packs/none.pack").first, 404);
}

TEST_F(ServerTest, BuildsTheGiftAddressFromItsOwnAddressNotTheHostHeader) {
  Child c{"09120000001", "سارا", "5", "تهران"};
  std::string answer = testing::RawExchange(
      server.port(), "GET " + Query(c, "40") + " HTTP/1.1\r\nHost: evil.example\r\nConnection: close\r\n\r\n");
  ASSERT_TRUE(answer.starts_with("HTTP/1.1 200")) << answer;
  // Adding 4 steps over the blank line that ends the head, leaving the JSON body.
  json a = json::parse(answer.substr(answer.find("\r\n\r\n") + 4), nullptr, false);
  EXPECT_EQ(a["interData"][0]["ImageUrl"], server.Url("/images/gift.png"));
  EXPECT_EQ(answer.find("evil.example"), std::string::npos);
}

struct AddressCase {
  const char* name;
  json config;       // over the shipped server.json
  const char* base;  // what the answered addresses start with; empty: the server's own address
};

// Not built on ServerTest, because the settings come from the parameter and the server is started
// in the test body.
class AnsweredAddresses : public ::testing::TestWithParam<AddressCase> {};

// A classroom's server listens on every address; a child's machine must be
// sent to the address it reaches the server on, never to its own loopback.
TEST_P(AnsweredAddresses, StartFromThePublicBase) {
  auto shipped = Files::ReadText(std::string(KUDAK_SOURCE_DIR) + "/config/server.json");
  ASSERT_TRUE(shipped);
  json config = json::parse(*shipped);
  ASSERT_TRUE(config.contains("publicBaseUrl")) << "the shipped settings name publicBaseUrl for the administrator";
  // A merge patch replaces the keys it names and leaves the rest, so an empty object tests the
  // shipped settings unchanged.
  config.merge_patch(GetParam().config);
  LocalServer server({config.dump(), {}});
  ASSERT_TRUE(server.running()) << server.Log();
  ServerClient client(server);
  // The first character tells an empty base from a given one. The server's own address is asked of
  // the running server, so this follows its start.
  const std::string base = *GetParam().base ? GetParam().base : server.Url("");

  EXPECT_EQ(client.Get("/service/forcelink.php"), std::make_pair(200, base + "/update"));
  json a = client.Report({"09120000001", "a", "5", "b"}, 1);
  EXPECT_EQ(a["interData"][0]["ImageUrl"], base + "/images/gift.png") << a.dump();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnsweredAddresses,
    ::testing::Values(AddressCase{"AsShipped", json::object(), ""},
                      AddressCase{"ClassroomBase", {{"publicBaseUrl", "http://127.0.0.2:8765"}}, "http://127.0.0.2:8765"},
                      AddressCase{"BaseWithASlash", {{"publicBaseUrl", "https://kudak.example/"}}, "https://kudak.example"},
                      AddressCase{"NotAnAddress", {{"publicBaseUrl", "kudak.example"}}, ""}),
    [](const auto& p) { return std::string(p.param.name); });

// The link already has a scheme and host, so the public base set beside it must not be put in
// front.
TEST(ServerAddress, AnswersAFullUpdateLinkAsItStands) {
  LocalServer server({R"({"publicBaseUrl": "http://127.0.0.2:8765", "updateLink": "https://kudak.example/get"})", {}});
  ASSERT_TRUE(server.running()) << server.Log();
  ServerClient client(server);
  EXPECT_EQ(client.Get("/service/forcelink.php").second, "https://kudak.example/get");
}

struct PackLinkCase {
  const char* name;
  const char* request;  // under /packs/
  int status;
};

// WithParamInterface adds the parameter to a fixture that already derives from Test; TestWithParam
// would bring in Test a second time.
class PackLinks : public ServerTest, public ::testing::WithParamInterface<PackLinkCase> {};

// Inside the packs folder: a.pack, a link to it and a folder; outside it:
// secret.txt, reached by a link to the file and a link to its folder.
TEST_P(PackLinks, ServeOnlyRegularFilesThatResolveInsideThePacksFolder) {
  const std::string packs = server.packsDir(), outside = server.dir() + "/outside";
  Files::WriteAtomic(packs + "/a.pack", "pack bytes");
  Files::MakeDirectories(packs + "/folder.pack");
  Files::MakeDirectories(outside);
  Files::WriteAtomic(outside + "/secret.txt", "not a pack");
  std::filesystem::create_symlink(packs + "/a.pack", packs + "/inside.pack");
  std::filesystem::create_symlink(outside + "/secret.txt", packs + "/secret.pack");
  std::filesystem::create_symlink("/etc/passwd", packs + "/passwd.pack");
  // Here the link is in the middle of the requested path and its last part is a regular file, so
  // looking at the last part alone would not reveal it.
  std::filesystem::create_symlink(outside, packs + "/out");
  auto [status, body] = Get(std::string("/packs/") + GetParam().request);
  EXPECT_EQ(status, GetParam().status) << body;
  // Checked beside the status, so that an error answer carrying the file's text would fail too.
  EXPECT_EQ(body.find("not a pack"), std::string::npos);
  EXPECT_EQ(body.find("root:"), std::string::npos);
}

// A link is not refused for being a link: inside.pack is served because its target lies in the
// folder. The status depends on where the path ends up and on its being a regular file.
INSTANTIATE_TEST_SUITE_P(Cases, PackLinks,
                         ::testing::Values(PackLinkCase{"RegularFile", "a.pack", 200},
                                           PackLinkCase{"LinkInside", "inside.pack", 200},
                                           PackLinkCase{"LinkToAFileOutside", "secret.pack", 404},
                                           PackLinkCase{"LinkToASystemFile", "passwd.pack", 404},
                                           PackLinkCase{"ThroughALinkedFolder", "out/secret.txt", 404},
                                           PackLinkCase{"AFolder", "folder.pack", 404}),
                         [](const auto& p) { return std::string(p.param.name); });

class GregorianServerTest : public ServerTest {
 protected:
  GregorianServerTest()
      : ServerTest(R"({"fixedTime": "2024-10-15/08:09:10", "scores": {"calendar": "gregorian",
                       "imageUrl": "https://pictures.example/gift.png", "showImageBox": false, "message": "سلام"}})") {}
};

TEST_F(GregorianServerTest, TakesTheBoardsAnswersFromItsConfig) {
  json a = Report({"09120000001", "سارا", "5", "تهران"}, 40);
  const json& inter = a["interData"][0];
  // The month of the fixed time. In the Persian calendar the same day, 2024-10-15, falls in month
  // 7 of 1403.
  EXPECT_EQ(inter["date"], "2024-10");
  EXPECT_EQ(inter["ImageUrl"], "https://pictures.example/gift.png");
  EXPECT_EQ(inter["showImageBox"], false);
  EXPECT_EQ(inter["message"], "سلام");
}

// The Gregorian day first, then the Persian day it must become.
struct PersianCase {
  int y, m, d;
  int py, pm, pd;
};

TEST(PersianCalendar, ConvertsGregorianDays) {
  // The pairs sit on both sides of the new year, which falls on 20 March in 2024 but on 21 March
  // in 2023 and 2025. A fixed offset would miss one of them.
  const PersianCase cases[] = {
      {2024, 3, 20, 1403, 1, 1},  {2024, 3, 19, 1402, 12, 29}, {2023, 3, 21, 1402, 1, 1},
      {2025, 3, 21, 1404, 1, 1},  {2024, 12, 21, 1403, 10, 1}, {2024, 10, 15, 1403, 7, 24},
      {2000, 1, 1, 1378, 10, 11}, {2025, 3, 20, 1403, 12, 30},  // 1403 is a leap year
  };
  for (const PersianCase& c : cases) {
    server::CalendarDate p = server::ToPersian(c.y, c.m, c.d);
    EXPECT_EQ(std::tie(p.year, p.month, p.day), std::tie(c.py, c.pm, c.pd)) << c.y << "-" << c.m << "-" << c.d;
  }
}

TEST(ServiceTime, ParsesOnlyTheServiceForm) {
  EXPECT_TRUE(server::ParseServiceTime("2024-05-01/10:20:30"));
  // One flaw per text: nothing at all, a space for the slash, month 13, hour 25, and a stray
  // character after or before a good time.
  for (const char* bad : {"", "2024-05-01 10:20:30", "2024-13-01/10:20:30", "2024-05-01/25:00:00",
                          "2024-05-01/10:20:30x", "x2024-05-01/10:20:30"})
    EXPECT_FALSE(server::ParseServiceTime(bad)) << bad;
  EXPECT_EQ(server::FormatServiceTime({2024, 5, 1, 9, 8, 7}), "2024-05-01/09:08:07");
}

TEST(ServerConfig, AppliesKnownKeysAndKeepsDefaultsForTheRest) {
  server::ServerConfig c;
  ::testing::internal::CaptureStderr();
  // A value of the wrong type and an unknown key cost a warning each, not the whole parse:
  // clipTime stays 4, while version and the nested fault list are taken.
  EXPECT_TRUE(server::ParseConfig(R"({"version": "3.9", "clipTime": "long", "colour": 1,
                                      "faults": {"serverError": ["/x"]}})",
                                  "test", c));
  std::string warnings = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(c.version, "3.9");
  EXPECT_EQ(c.clipTime, 4);
  EXPECT_EQ(c.faults.serverError, std::vector<std::string>{"/x"});
  EXPECT_NE(warnings.find("clipTime"), std::string::npos);
  EXPECT_NE(warnings.find("colour"), std::string::npos);

  // A fresh object, so the version compared at the end shows that text which fails to parse leaves
  // the default in place.
  server::ServerConfig d;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(server::ParseConfig("{not json", "test", d));
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("not a JSON object"), std::string::npos);
  EXPECT_EQ(d.version, server::ServerConfig().version);
}

}  // namespace
}  // namespace kudak
