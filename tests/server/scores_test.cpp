// The score service on each store it runs on: SQLite, embedded, and a
// real PostgreSQL started for the test (skipped only where PostgreSQL is
// not installed).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>

#include "local_server.h"
#include "postgres_instance.h"
#include "mobile_number.h"
#include "scores.h"
#include "server_fixture.h"
#include "shown_names.h"

namespace kudak {
namespace {

using nlohmann::json;
using testing::Child;
using testing::LocalServer;
using testing::PostgresInstance;

// One line of the number table: given is the text as a client might send it, stored is what
// NormalizeMobile must make of it. The name becomes the end of the test's name, so it must be
// unique and hold only letters, digits or underscores.
struct MobileCase {
  const char* name;
  const char* given;
  const char* stored;
};

// NormalizeMobile is called directly here, so these cases need neither a server nor a store.
class MobileNumbers : public ::testing::TestWithParam<MobileCase> {};

TEST_P(MobileNumbers, TakeOneFormPerChild) { EXPECT_EQ(server::NormalizeMobile(GetParam().given), GetParam().stored); }

// An Iranian mobile number ends up as 0 and ten digits beginning with 9: +98, 98 or 0098 in front
// gives way to the 0, and a bare 9121234567 gains it. Persian and Arabic-Indic digits become ASCII
// ones. The last four must come back as given: a land line, a foreign number, and numbers one
// digit too short or too long to be a mobile number.
INSTANTIATE_TEST_SUITE_P(
    Forms, MobileNumbers,
    ::testing::Values(MobileCase{"National", "09121234567", "09121234567"},
                      MobileCase{"International", "+989121234567", "09121234567"},
                      MobileCase{"InternationalWithoutPlus", "989121234567", "09121234567"},
                      MobileCase{"InternationalWithZeros", "00989121234567", "09121234567"},
                      MobileCase{"WithoutTheLeadingZero", "9121234567", "09121234567"},
                      MobileCase{"PersianDigits", "۰۹۱۲۱۲۳۴۵۶۷", "09121234567"},
                      MobileCase{"ArabicIndicDigits", "+٩٨٩١٢١٢٣٤٥٦٧", "09121234567"},
                      MobileCase{"ALandLine", "02112345678", "02112345678"},
                      MobileCase{"AnotherCountry", "+4915112345678", "+4915112345678"},
                      MobileCase{"TooShort", "0912123456", "0912123456"},
                      MobileCase{"TooLong", "+9891212345678", "+9891212345678"}),
    [](const auto& p) { return std::string(p.param.name); });

// The parameter of ScoreService: it picks the settings SetUp writes and, in the merge test, the
// function that opens the database.
enum class Store { SQLite, PostgreSQL };
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Store;
// without it a failure would show a raw value instead of the store's name.
void PrintTo(Store s, std::ostream* os) { *os << (s == Store::SQLite ? "SQLite" : "PostgreSQL"); }

// Gives one JSON member without braces around it, so a caller can put it after a comma or alone
// between braces. The connection string goes in unescaped and so must hold no quote or backslash.
std::string StoreConfig(const PostgresInstance& pg) {
  return R"("store": {"kind": "postgresql", "postgresql": ")" + pg.Connection() + R"("})";
}

// Each test builds its own server and, for PostgreSQL, its own cluster, so the ranks and row
// counts the tests expect start from an empty board.
class ScoreService : public ::testing::TestWithParam<Store> {
 protected:
  // The settings stay an open JSON object until the server is made: the PostgreSQL run adds its
  // store after a comma, and the closing brace comes last. The fixed time pins the server's clock,
  // so a test can expect an exact month.
  void SetUp() override {
    std::string config = R"({"fixedTime": "2024-10-15/08:09:10")";
    if (GetParam() == Store::PostgreSQL) {
      pg = std::make_unique<PostgresInstance>();
      // A skip leaves SetUp at once and the test body does not run, but TearDown still does, with
      // server and client null; resetting those does nothing.
      if (!pg->available()) GTEST_SKIP() << pg->Problem();
      ASSERT_TRUE(pg->running()) << pg->Problem();
      config += ", " + StoreConfig(*pg);
    }
    server = std::make_unique<LocalServer>(LocalServer::Options{config + "}", {}});
    ASSERT_TRUE(server->running()) << server->Log();
    client = std::make_unique<testing::ServerClient>(*server);
  }
  // Taken down in the reverse of the order SetUp builds: the client before the server it talks to,
  // and the server before the cluster it stores in.
  void TearDown() override {
    client.reset();
    server.reset();
    pg.reset();
  }

  // Gives the status along with the body, for tests where a refusal is the expected answer; Report
  // gives only the JSON.
  std::pair<int, std::string> Get(const std::string& pathAndQuery) { return client->Get(pathAndQuery); }
  std::string Query(const Child& c, const std::string& score) { return testing::ScoreQuery(c, score); }
  json Report(const Child& c, int score) { return client->Report(c, score); }

  // Null in the SQLite runs; the restart test relies on that to decide whether its settings need a
  // store.
  std::unique_ptr<PostgresInstance> pg;
  std::unique_ptr<LocalServer> server;
  std::unique_ptr<testing::ServerClient> client;
};

// The JSON types matter as much as the values: status, mySelf and score are strings, while num is
// a number. The comparisons tell "1" from 1, so a changed type fails here.
TEST_P(ScoreService, ScoreAnswerHasEveryRecordShapeTheBoardReads) {
  json a = Report({"09120000001", "سارا", "5", "تهران"}, 40);
  ASSERT_TRUE(a.is_object());
  EXPECT_EQ(a["status"], "200");
  ASSERT_EQ(a["interData"].size(), 1u);
  const json& inter = a["interData"][0];
  EXPECT_EQ(inter["status"], "200");
  EXPECT_EQ(inter["mySelf"], "1");
  EXPECT_TRUE(inter["showBox"].is_boolean());
  EXPECT_TRUE(inter["message"].is_string());
  EXPECT_TRUE(inter["messageFont"].is_number_integer());
  EXPECT_TRUE(inter["showImageBox"].is_boolean());
  // 15 October 2024 is 24 Mehr 1403: the seventh Persian month.
  EXPECT_EQ(inter["date"], "1403-07");
  EXPECT_EQ(inter["ImageUrl"], server->Url("/images/gift.png"));
  EXPECT_TRUE(a["name"].is_string());
  ASSERT_EQ(a["user"].size(), 1u);
  // Compares the whole object, so a field added to the child's record fails as well as a missing
  // one.
  EXPECT_EQ(a["user"][0], json({{"name", "سارا"}, {"age", "5"}, {"city", "تهران"}, {"score", "40"}}));
  EXPECT_TRUE(a["id"].is_string());
  ASSERT_EQ(a["data"].size(), 1u);
  const json& top = a["data"][0];
  EXPECT_EQ(top["num"], 1);
  EXPECT_TRUE(top["id"].is_string());
  EXPECT_EQ(top["name"], "سارا");
  EXPECT_EQ(top["score"], "40");
  EXPECT_FALSE(a.dump().find("09120000001") != std::string::npos) << "a mobile number never leaves the server";
}


TEST_P(ScoreService, KeepsEachChildsLatestScoreAndRanksThem) {
  const Child a{"09120000001", "آرش", "5", "تهران"}, b{"09120000002", "بهار", "6", "شیراز"},
      c{"09120000003", "پویا", "4", "تبریز"}, d{"09120000004", "ترانه", "5", "یزد"};
  Report(a, 50);
  Report(b, 70);
  Report(c, 30);
  // The scores are now 70 (b), 60 (d), 50 (a) and 30 (c), so d stands second.
  json last = Report(d, 60);
  EXPECT_EQ(last["interData"][0]["mySelf"], "2");
  std::vector<std::string> names;
  for (const json& row : last["data"]) names.push_back(row["name"]);
  // Four children have reported but the board holds three rows: c, with 30, is left out.
  EXPECT_EQ(names, (std::vector<std::string>{"بهار", "ترانه", "آرش"}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(last["data"][i]["num"], i + 1);

  // Latest, not best: a lower report replaces the stored score.
  json lower = Report(b, 10);
  EXPECT_EQ(lower["user"][0]["score"], "10");
  // With b down to 10 the order is d 60, a 50, c 30, b 10. The rank counts all the children, not
  // only the three on the board.
  EXPECT_EQ(lower["interData"][0]["mySelf"], "4");
  // Equal scores: whoever reached it first stays ahead.
  json tie = Report(c, 60);
  // c rises from 30 to 60, where d already is, so it lands behind d and ahead of a with 50.
  EXPECT_EQ(tie["interData"][0]["mySelf"], "2");
  EXPECT_EQ(tie["data"][0]["name"], "ترانه");
  EXPECT_EQ(tie["data"][1]["name"], "پویا");
}


TEST_P(ScoreService, ADeleteRemovesTheChildsRowWhicheverFormItsNumberTakes) {
  const Child a{"09120000001", "آرش", "5", "تهران"}, b{"09120000002", "بهار", "6", "شیراز"},
      c{"09120000003", "پویا", "4", "تبریز"};
  Report(a, 50);
  Report(b, 70);
  // The row was stored from 09120000001 and is deleted by its international form. The plus is
  // written %2B because a bare plus in a query is commonly read as a space.
  auto [status, body] = client->Delete("/api/scores?mobile=%2B989120000001&application_id=10");
  EXPECT_EQ(status, 200) << body;
  EXPECT_EQ(json::parse(body, nullptr, false)["deleted"], 1);
  // Another child's report is the way to see the board after the delete: b with 70, then c with
  // 10, and no a.
  json after = Report(c, 10);
  std::vector<std::string> names;
  for (const json& row : after["data"]) names.push_back(row["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"بهار", "پویا"}));
  // Gone already, or never stored: nothing to delete, and no error.
  auto again = client->Delete("/api/scores?mobile=09120000001&application_id=10");
  EXPECT_EQ(again.first, 200);
  EXPECT_EQ(json::parse(again.second, nullptr, false)["deleted"], 0);
  EXPECT_EQ(client->Delete("/api/scores?application_id=10").first, 400);
  EXPECT_EQ(client->Delete("/api/scores?mobile=09120000002&application_id=x").first, 400);
  // DELETE reaches the scores alone.
  EXPECT_EQ(client->Delete("/servertime.php").first, 405);
  // Waiting for the line first gives the next check something to search: the log then surely
  // covers a delete that carried a number.
  EXPECT_TRUE(server->WaitForLog("DELETE /api/scores 200"));
  // Searched without its leading zero, so that both 09120000001 and +989120000001 would be found.
  EXPECT_EQ(server->Log().find("9120000001"), std::string::npos) << "the log names no phone number";
}

// The cases without a note are an age of 500, a negative score, a score too big for 32 bits, a
// score given twice and a name of 41 letters.
TEST_P(ScoreService, RefusesBadScoreReportsWith400) {
  const Child ok{"09120000001", "سارا", "5", "تهران"};
  const std::string good = Query(ok, "40");
  const std::string cases[] = {
      "/api/scores?mobile=0912&name=a&age=5&city=b&score=1",                       // no application_id
      "/api/scores?mobile=abc&name=a&age=5&city=b&score=1&application_id=10",       // mobile not digits
      "/api/scores?mobile=09120000001&name=&age=5&city=b&score=1&application_id=10",  // empty name
      "/api/scores?mobile=09120000001&name=a&age=500&city=b&score=1&application_id=10",
      "/api/scores?mobile=09120000001&name=a&age=5&city=b&score=-1&application_id=10",
      "/api/scores?mobile=09120000001&name=a&age=5&city=b&score=99999999999&application_id=10",
      "/api/scores?mobile=09120000001&name=%FF%FE&age=5&city=b&score=1&application_id=10",  // not UTF-8
      "/api/scores?mobile=09120000001&name=a&age=5&city=b&score=1&score=2&application_id=10",
      "/api/scores?mobile=09120000001&name=" + std::string(41, 'a') + "&age=5&city=b&score=1&application_id=10",
  };
  for (const std::string& q : cases) EXPECT_EQ(Get(q).first, 400) << q;
  // The well-formed report passes on the same server, so the refusals above come from what is
  // wrong in each query and not from the server refusing everything.
  EXPECT_EQ(Get(good).first, 200);
}


class ReportedNames : public ::testing::TestWithParam<shown_names::ShownName> {};

// The board shows every child's name and city to every other child.
TEST_P(ReportedNames, AreStoredOnlyWhenTheyShowAsThemselves) {
  // The table entry carries both the text and the verdict expected for it.
  const shown_names::ShownName& n = GetParam();
  std::string error;
  // The text is tried as the name and then as the city, with every other field held good, so the
  // verdict turns on that text alone. Both fields must follow the same rule.
  EXPECT_EQ(server::ValidateReport("09120000001", n.text, "5", "تهران", "1", "10", &error).has_value(), n.shown)
      << error;
  EXPECT_EQ(server::ValidateReport("09120000001", "سارا", "5", n.text, "1", "10", &error).has_value(), n.shown)
      << error;
}

INSTANTIATE_TEST_SUITE_P(Names, ReportedNames, ::testing::ValuesIn(shown_names::kCases),
                         [](const auto& p) { return std::string(p.param.what); });

// The six forms report 10 to 15 in turn. After the loop score is 16, so the one row left must hold
// 15, the last report.
TEST_P(ScoreService, CountsEveryFormOfAnIranianMobileNumberAsOneChild) {
  const char* forms[] = {"09121234567", "+989121234567", "989121234567", "00989121234567", "9121234567",
                         "۰۹۱۲۱۲۳۴۵۶۷"};
  int score = 10;
  json last;
  for (const char* mobile : forms) last = Report({mobile, "سارا", "5", "تهران"}, score++);
  ASSERT_EQ(last["data"].size(), 1u) << last.dump();
  EXPECT_EQ(last["data"][0]["score"], std::to_string(score - 1));
  EXPECT_EQ(last["interData"][0]["mySelf"], "1");
  // A number in no Iranian form is a child of its own.
  json other = Report({"+4915112345678", "Lena", "5", "Berlin"}, 1);
  // Lena's 1 is below the 15 of the merged child, so she is second of two; had the six forms been
  // counted apart, she would be seventh.
  EXPECT_EQ(other["interData"][0]["mySelf"], "2");
}

// Rows written before the numbers were normalised: one child under three
// forms and another under one. Opening the store merges them, keeping the
// row that changed last.
TEST_P(ScoreService, MergesTheFormsAStoreAlreadyHolds) {
  std::string error;
  // SQLite gets a new file beside the running server's own data, while PostgreSQL uses the same
  // database as the fixture's server, where no report has been made yet.
  std::unique_ptr<server::ScoreDb> db = GetParam() == Store::SQLite
                                            ? server::OpenSqliteScores(server->dir() + "/old.db", &error)
                                            : server::OpenPostgresScores(pg->Connection(), &error);
  ASSERT_TRUE(db) << error;
  // Written straight to the table, because a report through the store would not leave the old
  // forms of the numbers in it.
  const char* insert = "INSERT INTO scores (app, mobile, name, age, city, score, seq) VALUES (10, $1, $2, '5', 'x', $3, $4)";
  // A higher seq means a later change. The first three rows are one child, so the row with seq 3
  // must win: "newest" with 40. The names differ to show which row was kept.
  struct Old {
    const char* mobile;
    const char* name;
    int64_t score, seq;
  } rows[] = {{"+989121234567", "old", 5, 1}, {"09121234567", "older", 3, 2}, {"989121234567", "newest", 40, 3},
              {"+989351112233", "other", 20, 4}};
  for (const Old& o : rows)
    ASSERT_TRUE(db->Query(insert, {std::string(o.mobile), std::string(o.name), o.score, o.seq}, &error)) << error;
  // The store takes over the database here, and db is null afterwards.
  auto store = server::ScoreStore::Open(std::move(db), &error);
  ASSERT_TRUE(store) << error;
  server::ScoreReport report;
  // The national form of the fourth row's +989351112233, with the same name and score: the report
  // must find that row rather than add another.
  report.mobile = "09351112233";
  report.name = "other";
  report.age = "5";
  report.city = "x";
  report.score = 20;
  auto standing = store->Report(report, &error);
  ASSERT_TRUE(standing) << error;
  // Four old rows and one report come to two children: "newest" with 40, then "other" with 20,
  // hence rank 2.
  ASSERT_EQ(standing->top.size(), 2u);
  EXPECT_EQ(standing->top[0].name, "newest");
  EXPECT_EQ(standing->top[0].score, 40);
  EXPECT_EQ(standing->rank, 2);
}

TEST_P(ScoreService, KeepsTheScoresWhenTheServerRestarts) {
  Report({"09120000001", "آرش", "5", "تهران"}, 50);
  Report({"09120000002", "بهار", "6", "شیراز"}, 70);
  client.reset();
  std::string config = R"({"fixedTime": "2024-10-15/08:09:10")" + (pg ? ", " + StoreConfig(*pg) : "") + "}";
  // The second server is told to use the first one's database file, since it would not otherwise
  // look in the first one's folder. In the PostgreSQL run the shared connection string in the
  // settings leads it to the old scores.
  std::string db = server->dir() + "/scores.db";
  // Started before the old server is stopped, so for a moment both have the store open.
  auto again = std::make_unique<LocalServer>(LocalServer::Options{config, {"--db", db}});
  server->Stop();
  ASSERT_TRUE(again->running()) << again->Log();
  testing::ServerClient second(*again);
  json a = second.Report({"09120000003", "پویا", "4", "تبریز"}, 60);
  // The new 60 falls between the 70 and the 50 reported to the first server, which shows that both
  // were read back.
  EXPECT_EQ(a["interData"][0]["mySelf"], "2");
  ASSERT_EQ(a["data"].size(), 3u);
  EXPECT_EQ(a["data"][0]["name"], "بهار");
}

// The names returned here end each test's name, so one store's tests can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Stores, ScoreService, ::testing::Values(Store::SQLite, Store::PostgreSQL),
                         [](const auto& p) { return p.param == Store::SQLite ? "SQLite" : "PostgreSQL"; });

// A database that goes away costs the reports made meanwhile, answered
// 500 and logged, and nothing after it is back.
TEST(ScoreServicePostgreSQL, AnswersAgainOnceItsDatabaseIsBack) {
  // Declared before the server, so it is destroyed after it and the server never outlives its
  // database's folder.
  PostgresInstance pg;
  if (!pg.available()) GTEST_SKIP() << pg.Problem();
  ASSERT_TRUE(pg.running()) << pg.Problem();
  LocalServer server({"{" + StoreConfig(pg) + "}", {}});
  ASSERT_TRUE(server.running()) << server.Log();
  testing::ServerClient client(server);
  const Child child{"09120000001", "سارا", "5", "تهران"};
  // A first report that succeeds shows the database was in use before it goes away.
  client.Report(child, 10);
  ASSERT_TRUE(pg.Stop()) << pg.Problem();
  // Asked through Get because the status is what counts here.
  EXPECT_EQ(client.Get(testing::ScoreQuery(child, "20")).first, 500);
  EXPECT_TRUE(server.WaitForLog("score database"));
  ASSERT_TRUE(pg.Start()) << pg.Problem();
  json a = client.Report(child, 30);
  EXPECT_EQ(a["user"][0]["score"], "30");
}

// A restart between two reports leaves the server holding a connection
// the database has closed: the next report opens a new one and is stored,
// rather than answered 500.
TEST(ScoreServicePostgreSQL, TheFirstReportAfterARestartIsStored) {
  PostgresInstance pg;
  if (!pg.available()) GTEST_SKIP() << pg.Problem();
  ASSERT_TRUE(pg.running()) << pg.Problem();
  LocalServer server({"{" + StoreConfig(pg) + "}", {}});
  ASSERT_TRUE(server.running()) << server.Log();
  testing::ServerClient client(server);
  const Child child{"09120000001", "سارا", "5", "تهران"};
  client.Report(child, 10);
  // No request is made between the stop and the start, so the server has had no failed report to
  // tell it that its connection is gone.
  ASSERT_TRUE(pg.Stop()) << pg.Problem();
  ASSERT_TRUE(pg.Start()) << pg.Problem();
  auto [status, body] = client.Get(testing::ScoreQuery(child, "20"));
  EXPECT_EQ(status, 200) << server.Log();
  EXPECT_EQ(json::parse(body)["user"][0]["score"], "20");
}

// A password in the connection string must keep the server from starting.
TEST(ScoreServicePostgreSQL, RefusesAPasswordInTheSettings) {
  LocalServer server({R"({"store": {"kind": "postgresql", "postgresql": "host=/nowhere password=secret"}})", {}});
  EXPECT_FALSE(server.running());
  std::string log = server.Log();
  // A server that merely could not reach /nowhere would not be running either; this text in the
  // log shows that the password was the reason.
  EXPECT_NE(log.find("password file"), std::string::npos) << log;
  // The message must explain the refusal without repeating the password itself.
  EXPECT_EQ(log.find("secret"), std::string::npos) << log;
}

}  // namespace
}  // namespace kudak
