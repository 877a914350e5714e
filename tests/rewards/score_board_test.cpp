// The score board: the answer's three record shapes as the board and the
// menu apply them, the answers it refuses, the parent's consent as the
// only way a report leaves the device, and the gift picture's file.
#include "rewards/leader_board_manager.h"

#include <gtest/gtest.h>

#include <memory>

#include "local_server.h"
#include "platform/io/files.h"
#include "platform/io/http.h"
#include "platform/io/prefs.h"
#include "rewards/child_profile.h"
#include "rewards/coin_controller.h"
#include "rewards/score_erasure.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/button.h"
#include "rewards/score_answer.h"
#include "support/case_name.h"
#include "support/game_test.h"

namespace kudak {
namespace {

using kudak::testing::LocalServer;

// ---------------------------------------------------------------- the answer alone

struct Refusal {
  const char* name;
  // An owned string, since the oversized case is put together at run time.
  std::string text;
};
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }
class ScoreAnswerRefusal : public ::testing::TestWithParam<Refusal> {};

// A refusal has two halves: no result, and a reason in `why` that the caller can log.
TEST_P(ScoreAnswerRefusal, IsRefusedWhole) {
  std::string why;
  EXPECT_FALSE(ScoreAnswer::Parse(GetParam().text, &why));
  EXPECT_FALSE(why.empty());
}

// The cases run from text that is no JSON, through a wrong outer type, to one wrong type deep
// inside a record. The oversized one is valid JSON with a 70000-character message, so its length
// is what gets it refused.
INSTANTIATE_TEST_SUITE_P(
    Answers, ScoreAnswerRefusal,
    ::testing::Values(Refusal{"Empty", ""}, Refusal{"AWebPage", "<html><body>502 Bad Gateway</body></html>"},
                      Refusal{"CutShort", R"({"user": [{"name": "سارا", "score": "4)"},
                      Refusal{"AList", R"([{"status": "200"}])"}, Refusal{"AString", R"("200")"},
                      Refusal{"InterDataNoList", R"({"interData": {"status": "200"}})"},
                      Refusal{"UserEntryNoObject", R"({"user": ["سارا"]})"},
                      Refusal{"ScoreAnObject", R"({"user": [{"score": {"value": 4}}]})"},
                      Refusal{"ShowBoxAString", R"({"interData": [{"status": "200", "showBox": "yes"}]})"},
                      Refusal{"RankAFloat", R"({"data": [{"num": 1.5}]})"},
                      Refusal{"Oversized", R"({"message": ")" + std::string(70000, 'a') + R"("})"}),
    [](const auto& p) { return std::string(p.param.name); });

struct MonthCase {
  const char* date;
  const char* month;  // "" when no code is found
};
void PrintTo(const MonthCase& c, std::ostream* os) { *os << c.date; }
class MonthLabel : public ::testing::TestWithParam<MonthCase> {};

TEST_P(MonthLabel, TakesTheFirstCodeInMonthOrder) {
  // No month found comes back as an empty optional, which is turned into "" to match the table.
  auto month = MonthOfDate(GetParam().date);
  EXPECT_EQ(month.value_or(""), GetParam().month);
}

// "1403" alone gives no month although it contains "03", so two matching digits are not enough to
// count as a code. "1403-13" gives none either, as the codes end at 12, and text after the code
// does no harm.
INSTANTIATE_TEST_SUITE_P(
    Dates, MonthLabel,
    ::testing::Values(MonthCase{"1403-01", "فروردین"}, MonthCase{"1403-07", "مهر"}, MonthCase{"1403-10", "دی"},
                      MonthCase{"1403-12", "اسفند"},
                      // a day part from 01 to 12 is found before a later month
                      MonthCase{"1403-10-05", "مرداد"}, MonthCase{"1403-11-11", "بهمن"},
                      MonthCase{"1403-07 (updated)", "مهر"}, MonthCase{"1403-13", ""}, MonthCase{"1403", ""},
                      MonthCase{"", ""}),
    [](const auto& p) { return test::CaseName(std::string("d ") + p.param.date); });

// The values hold the very characters that would break a query: a bare "&" or "=" would split a
// value, and a "+" can be read as a space. Persian letters are encoded byte by byte, so the five
// letters of the city become ten escapes.
TEST(ScoreQuery, EncodesEveryValueInTheServicesOrder) {
  EXPECT_EQ(leaderBoardManager::ScoreQuery("+98 912", "a&b=\"c\"", "5", "تبریز", 7),
            "?mobile=%2B98%20912&name=a%26b%3D%22c%22&age=5&city=%D8%AA%D8%A8%D8%B1%DB%8C%D8%B2&score=7"
            "&application_id=10");
}

// ---------------------------------------------------------------- the board

std::string BoardScene(bool sync) {
  std::string users;
  // Eleven text paths, U0 to U10, in the order the board indexes them.
  for (int i = 0; i < 11; ++i) users += std::string(i ? ", " : "") + "\"/Board/U" + std::to_string(i) + "\"";
  std::string texts;
  for (int i = 0; i < 11; ++i)
    texts += R"(, {"name": "U)" + std::to_string(i) + R"(", "components": [{"type": "Text", "text": "scene", "fontSize": 40}]})";
  std::string levels, levelObjects;
  // Four rank animations. The state names count from 1 while the objects count from 0, so L0 holds
  // GoToGreen1 and L3 holds GoToGreen4.
  for (int i = 0; i < 4; ++i) {
    levels += std::string(i ? ", " : "") + "\"/Board/L" + std::to_string(i) + "\"";
    levelObjects += R"(, {"name": "L)" + std::to_string(i) + R"(", "components": [{"type": "StateAnimation", "states": [
        {"name": "idle", "duration": 0}, {"name": "GoToGreen)" + std::to_string(i + 1) + R"(", "duration": 0.5}]}]})";
  }
  // `sync` sets justSetData: true gives the menu's board, which takes the total but fills no
  // texts, and false gives the full board. The texts begin as "scene" at size 40, so a test can
  // tell an untouched one from one the board has set.
  return R"({"objects": [{"name": "Board", "components": [{"type": "leaderBoardManager", "justSetData": )" +
         std::string(sync ? "true" : "false") + R"(, "users": [)" + users + R"(], "userLevels": [)" + levels +
         R"(], "thisUser": "/Board/Self", "littleBox": "/Board/Box", "noor": "/Board/Light",
          "coinsButton": "/Board/CoinsButton", "scoreUI": "/Board/Score", "giftImage": "/Board/Gift",
          "fileName": "gift.png"}],
      "children": [{"name": "Self", "active": false, "components": [{"type": "Button", "interactable": false}]},
                   {"name": "Box", "active": false}, {"name": "Light", "active": false},
                   {"name": "CoinsButton", "active": false},
                   {"name": "Score", "components": [{"type": "Text"}]},
                   {"name": "Gift", "components": [{"type": "RectTransform"}, {"type": "Image"}]})" +
         texts + levelObjects + "]}]}";
}

std::string Inter(const std::string& status, const std::string& mySelf, const std::string& date = "1403-10") {
  // The rank and the status are strings in this record, while showBox is a boolean and messageFont
  // a number. ImageUrl is empty, so the tests that use this record name no gift picture.
  return R"({"status": ")" + status + R"(", "mySelf": ")" + mySelf + R"(", "showBox": true, "message": "پیام",
             "date": ")" + date + R"(", "messageFont": 28, "showImageBox": false, "ImageUrl": ""})";
}
std::string Leader(int num, const std::string& name, const std::string& score) {
  // Here the rank is a number but the score is a string, as the board must be able to read both.
  return R"({"id": "1", "num": )" + std::to_string(num) + R"(, "name": ")" + name +
         R"(", "age": "5", "city": "تهران", "score": ")" + score + R"("})";
}
std::string Answer(const std::string& inter, const std::string& user, const std::string& data) {
  // An empty argument gives an empty list, which is how the tests leave out a kind of record.
  // Several records are passed joined by commas.
  return R"({"status": "200", "interData": [)" + inter + R"(], "name": "scores", "user": [)" + user +
         R"(], "id": "10", "data": [)" + data + "]}";
}
std::string User(const std::string& score) {
  return R"({"name": "سارا", "age": "5", "city": "تبریز", "score": ")" + score + R"("})";
}

class ScoreBoard : public test::GameTest {
 protected:
  // The coins are written after Boot, which makes the world they are stored through, and before
  // the first step, so the board finds them when it begins to run.
  void Open(bool sync = false, int coins = 40) {
    AddScene("leader board", BoardScene(sync));
    Boot("leader board");
    world().System<Prefs>().SetInt("coins", coins);
    world().Step();
  }
  leaderBoardManager& board() { return *world().FindComponent<leaderBoardManager>(); }
  std::string U(int i) { return board().users[static_cast<size_t>(i)].Get()->text; }
  float Size(int i) { return board().users[static_cast<size_t>(i)].Get()->fontSize; }
  int Coins() { return world().System<Prefs>().GetInt("coins"); }
  // The index is one less than the rank: State(1) is the animation of rank 2.
  std::string State(int i) {
    return board().userLevels[static_cast<size_t>(i)].Get()->CurrentStateName();
  }
  // Reads the object's own active flag. The path must exist in the scene, as the result is not
  // checked for null.
  bool Shown(const char* path) { return world().FindPath(path)->activeSelf(); }
};

TEST_F(ScoreBoard, FillsTheTopThreeTheChildsRowAndTheMonth) {
  Open();
  ASSERT_TRUE(board().processJsonData(
      Answer(Inter("200", "7"), User("35"), Leader(1, "آرش", "90") + "," + Leader(2, "بهار", "80") + "," + Leader(3, "پویا", "70"))));
  // The texts go in pairs for the top three: 0, 2 and 4 are the name lines and 1, 3 and 5 the
  // scores. The child's own rank, line and score follow at 6, 7 and 8, then the month and the
  // message.
  EXPECT_EQ(U(0), "آرش 5 ساله از تهران");
  EXPECT_EQ(U(1), "90");
  EXPECT_EQ(U(3), "80");
  EXPECT_EQ(U(5), "70");
  EXPECT_EQ(U(6), "7");
  EXPECT_EQ(U(7), "سارا 5 ساله از تبریز");
  EXPECT_EQ(U(8), "35");
  EXPECT_EQ(U(9), "دی 1403");
  EXPECT_EQ(U(10), "پیام");
  EXPECT_EQ(Size(10), 28);
  EXPECT_EQ(Coins(), 35) << "the service's total replaces the stored one, lower or not";
  // The own row, the message box and the rank's animation come in over time, so they are checked
  // only after the clock has moved on.
  world().Advance(4.5);
  EXPECT_TRUE(Shown("/Board/Self"));
  EXPECT_TRUE(Shown("/Board/Box"));
  // Rank 7 lies outside the top three, so the fourth animation, the one for the child's own row,
  // is the one that plays.
  EXPECT_EQ(State(3), "GoToGreen4");
}

class ScoreBoardLeaders : public ScoreBoard, public ::testing::WithParamInterface<int> {};

TEST_P(ScoreBoardLeaders, FillsOnlyTheRanksTheAnswerHolds) {
  Open();
  std::string data;
  // The scores are 99, 98 and 97, different for each rank, so a score written into the wrong row
  // would be noticed.
  for (int n = 1; n <= GetParam(); ++n) data += (n > 1 ? "," : "") + Leader(n, "نام" + std::to_string(n), std::to_string(100 - n));
  ASSERT_TRUE(board().processJsonData(Answer(Inter("200", "9"), User("1"), data)));
  // Rank n has its score at index (n - 1) * 2 + 1, which is 1, 3 and 5. Rows beyond the answer's
  // leaders must keep the scene's text.
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(U((n - 1) * 2 + 1), n <= GetParam() ? std::to_string(100 - n) : "scene") << n;
}

INSTANTIATE_TEST_SUITE_P(Counts, ScoreBoardLeaders, ::testing::Values(0, 1, 2, 3),
                         [](const auto& p) { return std::to_string(p.param) + "Leaders"; });

TEST_F(ScoreBoard, AChildInTheTopThreeHasNoOwnRowButItsRankLightsUp) {
  Open();
  ASSERT_TRUE(board().processJsonData(Answer(Inter("200", "2"), User("80"), Leader(1, "آرش", "90") + "," + Leader(2, "سارا", "80"))));
  // The child is rank 2 and already stands among the leaders, so a row of its own would show it
  // twice. The second rank lights up instead, and the fourth animation stays still.
  EXPECT_FALSE(board().showThisUser);
  EXPECT_EQ(board().mySelfLevel, "2");
  world().Advance(4.5);
  EXPECT_FALSE(Shown("/Board/Self"));
  EXPECT_EQ(State(1), "GoToGreen2");
  EXPECT_NE(State(3), "GoToGreen4");
}

TEST_F(ScoreBoard, AnInterDataEntryCountsOnlyWithStatus200) {
  Open();
  // The first entry has status 500 and carries another rank and month. If it were applied, the
  // checks below would find 1 and the first month in place of 5 and the second.
  ASSERT_TRUE(board().processJsonData(Answer(Inter("500", "1", "1403-01") + "," + Inter("200", "5", "1403-02"), User("3"), "")));
  EXPECT_EQ(U(6), "5");
  EXPECT_EQ(U(9), "اردیبهشت 1403");
  EXPECT_TRUE(board().showThisUser);
}

TEST_F(ScoreBoard, WithoutAUserRecordTheCoinsStay) {
  Open(false, 40);
  // The user list is empty, so there is no total to take. The stored coins must stay as they are
  // and not fall to 0.
  ASSERT_TRUE(board().processJsonData(Answer(Inter("200", "5"), "", Leader(1, "آرش", "90"))));
  EXPECT_EQ(Coins(), 40);
  EXPECT_EQ(U(8), "scene");
}

TEST_F(ScoreBoard, AScoreThatIsNoNumberStopsThereAndTheCoinsStay) {
  Open(false, 40);
  // The records are applied in order: interData, then the user, then the leaders. The bad score
  // stops the work in the middle, so the month is set and the leaders are not. The call still
  // returns true, because the answer itself was well formed.
  ASSERT_TRUE(board().processJsonData(Answer(Inter("200", "5"), User("lots"), Leader(1, "آرش", "90"))));
  EXPECT_EQ(Coins(), 40);
  EXPECT_EQ(U(9), "دی 1403") << "what came before stays applied";
  EXPECT_EQ(U(1), "scene") << "what comes after is not applied";
  EXPECT_TRUE(log.Contains("a score is not a whole number"));
}

TEST_F(ScoreBoard, ARefusedAnswerChangesNothing) {
  Open(false, 40);
  EXPECT_FALSE(board().processJsonData("<html>Service Unavailable</html>"));
  // The user record here could be read, but `data` has the wrong type. Had records been applied
  // before the whole answer was checked, the coins would now be 5.
  EXPECT_FALSE(board().processJsonData(R"({"user": [{"score": 5}], "data": "x"})"));
  EXPECT_EQ(Coins(), 40);
  EXPECT_EQ(U(7), "scene");
  EXPECT_TRUE(log.Contains("score answer refused"));
}

TEST_F(ScoreBoard, AServiceTotalIsKeptWithinTheCounter) {
  Open(false, 40);
  // The number does not fit in 32 bits, so it must be limited without overflowing on the way. It
  // ends at the counter's top of 999999, and a negative total ends at 0.
  ASSERT_TRUE(board().processJsonData(Answer("", User("99999999999"), "")));
  EXPECT_EQ(Coins(), 999999);
  ASSERT_TRUE(board().processJsonData(Answer("", User("-5"), "")));
  EXPECT_EQ(Coins(), 0);
}

struct LineCase {
  // The length of the whole line in characters, not of the city alone.
  size_t characters;
  float size;  // on a top row; exactly 45 keeps the scene's 40
};
class NameLineSize : public ScoreBoard, public ::testing::WithParamInterface<LineCase> {};

TEST_P(NameLineSize, FollowsTheLineLength) {
  Open();
  // "x 5 ساله از " is 12 characters; the city makes up the rest.
  std::string city;
  // For a 15-character line the city gets 3 letters. Each letter is two bytes in UTF-8, so a size
  // picked by byte length would land in the wrong band.
  for (size_t i = 12; i < GetParam().characters; ++i) city += "ب";
  std::string leader = R"({"num": 1, "name": "x", "age": "5", "city": ")" + city + R"(", "score": "1"})";
  ASSERT_TRUE(board().processJsonData(Answer("", "", leader)));
  EXPECT_EQ(Size(0), GetParam().size);
}

// The cases sit on the edges of the bands: 15 gives 30, 16 and 29 give 22, 30 and 44 give 20, and
// 46 and 500 give 13. Between the last two bands, 45 matches none and keeps the size set in the
// scene.
INSTANTIATE_TEST_SUITE_P(Lengths, NameLineSize,
                         ::testing::Values(LineCase{15, 30}, LineCase{16, 22}, LineCase{29, 22}, LineCase{30, 20},
                                           LineCase{44, 20}, LineCase{45, 40}, LineCase{46, 13}, LineCase{500, 13}),
                         [](const auto& p) { return std::to_string(p.param.characters) + "Characters"; });

TEST_F(ScoreBoard, WithoutAProfileTheOwnRowAsksForOne) {
  Open(false, 12);
  // The own row is up by 3 seconds; the box with its message is checked at 4.5, after the further
  // 1.5 below.
  world().Advance(3);
  EXPECT_TRUE(Shown("/Board/Self"));
  EXPECT_EQ(U(6), "0");
  EXPECT_EQ(U(8), "12") << "the child's own coins";
  EXPECT_EQ(U(7), leaderBoardManager::kFillProfile);
  // The scene has this button switched off, so the board itself must turn it on to let a tap on
  // the row lead to the profile.
  EXPECT_TRUE(world().FindPath("/Board/Self")->GetComponent<Button>()->interactable);
  world().Advance(1.5);
  EXPECT_EQ(U(10), leaderBoardManager::kWhereToFill);
  EXPECT_TRUE(Shown("/Board/Box"));
}

TEST_F(ScoreBoard, TheMenuTakesTheTotalAndShowsTheCoinButtonOnlyWithCoins) {
  Open(true, 0);
  EXPECT_FALSE(Shown("/Board/CoinsButton"));
  // The button starts hidden at 0 coins and has to appear when the answer brings the total to 25,
  // without the scene being loaded again.
  ASSERT_TRUE(board().processJsonData(Answer(Inter("200", "3"), User("25"), "")));
  EXPECT_EQ(Coins(), 25);
  EXPECT_TRUE(Shown("/Board/CoinsButton"));
  EXPECT_EQ(U(7), "scene") << "the menu fills no board texts";
}

// ---------------------------------------------------------------- against the service

class ScoreExchange : public ScoreBoard {
 protected:
  std::unique_ptr<LocalServer> server;
  void TearDown() override { app().Shutdown(); }
  void Serve(const std::string& imageUrl = "/images/gift.png") {
    // The server's clock is fixed, so its answers do not depend on the day the test runs. The
    // picture address is set for each test, which lets one of them point it at something that is
    // no picture.
    server = std::make_unique<LocalServer>(LocalServer::Options{
        R"({"fixedTime": "2024-10-15/08:09:10", "scores": {"imageUrl": ")" + imageUrl + R"("}})", {}});
    ASSERT_TRUE(server->running());
    ASSERT_TRUE(Files::WriteAtomic(dataDir() + "/services.json", R"({"scoreService": ")" + server->Url("") + R"("})"));
  }
  // The default name holds an ampersand and quotes, so the exchange tests also cover the encoding
  // of the query on its way to the server and back.
  void Profile(bool consent, const std::string& name = "سارا & \"رها\"") {
    ChildProfile p{name, "5", "تبریز", "۰۹۱۲۳۴۵۶۷۸۹", consent};
    p.Write(world());
  }
  // Steps once so that new requests can start, waits until none is running, then steps again so
  // that the board can apply the answer.
  void Settle() {
    world().Step();
    ASSERT_TRUE(StepUntil([&] { return world().System<Http>().runningCount() == 0; }, 60));
    world().Step();
  }
  // The board opened on a stored profile and coins, its exchange over.
  void OpenWith(bool consent, int coins) {
    Serve();
    AddScene("leader board", BoardScene(false));
    Boot("leader board");
    Profile(consent);
    world().System<Prefs>().SetInt("coins", coins);
    // Profile and coins can be written only once a world exists, and by then the board has already
    // been loaded without them. Loading the scene again lets it start with both in place.
    world().System<SceneManager>().ReloadActiveScene();
    Settle();
  }
};

TEST_F(ScoreExchange, WithoutConsentNoReportReachesTheServer) {
  OpenWith(false, 12);
  world().Advance(4.5);
  // The log is searched for the bare path, so a request of any method to the score address would
  // fail the test.
  EXPECT_EQ(server->Log().find("/api/scores"), std::string::npos) << server->Log();
  EXPECT_EQ(U(8), "12");
  EXPECT_EQ(U(7), "سارا & \"رها\" 5 ساله از تبریز") << "the child's own row, from the device";
  EXPECT_EQ(U(10), leaderBoardManager::kTurnOnBoard);
  EXPECT_TRUE(Shown("/Board/Box"));
}

TEST_F(ScoreExchange, WithConsentTheServiceRanksTheChildAndTheLogKeepsNoName) {
  OpenWith(true, 12);
  ASSERT_TRUE(server->WaitForLog("GET /api/scores 200"));
  // The name has gone out in a query and come back in JSON, so a mistake in either encoding would
  // show here.
  EXPECT_EQ(U(0), "سارا & \"رها\" 5 ساله از تبریز") << "quotes and ampersands arrive as they were typed";
  EXPECT_EQ(board().mySelfLevel, "1");
  EXPECT_EQ(Coins(), 12);
  EXPECT_TRUE(Files::Exists(dataDir() + "/gift.png"));
  // The whole log is read after a full exchange. The child's name, the start of the phone number
  // and the query's first key must appear in no line, so a logged request address would be caught.
  for (const auto& entry : log.Lines()) {
    const std::string& line = entry.text;
    EXPECT_EQ(line.find("سارا"), std::string::npos) << line;
    EXPECT_EQ(line.find("0912"), std::string::npos) << line;
    EXPECT_EQ(line.find("mobile="), std::string::npos) << line;
  }
}

// The gift is claimed on the menu while its report is on the way: the
// answer holds the total that was sent, and the gift stays on top of it,
// in this answer and in the next report.
TEST_F(ScoreExchange, CoinsCreditedWhileTheReportIsOnItsWayAreKept) {
  Serve();
  AddScene("Menu", BoardScene(true));
  Boot("Menu");
  Profile(true);
  world().System<Prefs>().SetInt("coins", 40);
  // Waits for the report to be under way, so that the coins below are added after the total of 40
  // has been sent.
  ASSERT_TRUE(StepUntil([&] { return world().System<Http>().runningCount() > 0; }, 5));
  // If the exchange were already over, the credit would come after the answer and the test would
  // prove nothing.
  ASSERT_FALSE(board().exchanged);
  coinController::StoreCoins(world(), coinController::StoredCoins(world()) + 10);  // as the gift pays
  ASSERT_TRUE(StepUntil([&] { return board().exchanged; }, 60));
  // The service answers 40, the total it was sent. The 10 added meanwhile are put on top, giving
  // 50; taking the answer as it stands would lose them.
  EXPECT_EQ(Coins(), 50);
  world().System<SceneManager>().ReloadActiveScene();
  world().Step();
  ASSERT_TRUE(StepUntil([&] { return board().exchanged; }, 60));
  EXPECT_EQ(Coins(), 50) << "the next report sent 50, and the service answers what it was sent";
}

// A removal still waiting (the board was turned off while the server was
// away, then on again under another number) goes before the report, which
// it could otherwise undo.
TEST_F(ScoreExchange, ARemovalStillWaitingGoesBeforeTheReport) {
  Serve();
  AddScene("Menu", BoardScene(true));
  Boot("Menu");
  Profile(true);
  // The waiting number differs from the profile's, so the board cannot simply drop the removal as
  // one for the same child.
  world().System<Prefs>().SetString(ScoreErasure::kPendingKey, "09350000000");
  ASSERT_TRUE(StepUntil([&] { return board().exchanged; }, 60));
  EXPECT_FALSE(world().System<Prefs>().HasKey(ScoreErasure::kPendingKey));
  ASSERT_TRUE(server->WaitForLog("GET /api/scores 200"));
  const std::string served = server->Log();
  // Both positions come from one copy of the log. If the DELETE were absent, find would return
  // npos, the largest value, and the comparison would fail as it should.
  EXPECT_LT(served.find("DELETE /api/scores 200"), served.find("GET /api/scores 200")) << served;
}

TEST_F(ScoreExchange, WithoutANetworkTheBoardOpensAfterAToastOnTheMenu) {
  ASSERT_TRUE(Files::WriteAtomic(dataDir() + "/services.json",
                                 R"({"scoreService": "http://127.0.0.1:1", "probeUrl": "http://127.0.0.1:1/probe"})"));
  std::string menu = BoardScene(true);
  // 22 is the length of the text being replaced, so the toast's path is added beside fileName
  // without touching the rest of the component.
  menu.replace(menu.find(R"("fileName": "gift.png")"), 22, R"("fileName": "gift.png", "toastText": "/Board/Toast")");
  // The last four characters close the board's children and the object list, so putting the toast
  // before them makes it the last child of the board.
  menu.replace(menu.rfind("]}]}"), 4, R"(, {"name": "Toast", "active": false, "components": [{"type": "Text"}]}]}]})");
  AddScene("Menu", menu);
  AddScene("leader board", BoardScene(false));
  Boot("Menu");
  Profile(true);
  world().Step();
  board().openLeaderBoard();
  // The second call comes before any step has run, so the first opening is still in progress and
  // must not be started over.
  board().openLeaderBoard();  // a second tap while it opens
  ASSERT_TRUE(StepUntil([&] { return Shown("/Board/Toast"); }, 5));
  EXPECT_EQ(world().FindPath("/Board/Toast")->GetComponent<Text>()->text, leaderBoardManager::kNoNetworkToast);
  EXPECT_TRUE(log.Contains("toast: "));
  // The scene still changes after the toast: having no network delays the board but does not keep
  // it shut.
  ASSERT_TRUE(StepUntil([&] { return world().System<SceneManager>().activeSceneName() == "leader board"; }, 5));
  EXPECT_EQ(log.Count("toast: "), 1) << "one toast for two taps";
}

// A gift address that answers no picture (a page, a text) saves nothing and
// shows nothing; the picture saved before stays.
TEST_F(ScoreExchange, ADownloadThatIsNoPictureIsDropped) {
  Serve("/probe");
  AddScene("leader board", BoardScene(false));
  Boot("leader board");
  Profile(true);
  // Stands for a picture saved by an earlier exchange. Its content is no real image, which is
  // enough to see whether the file was overwritten.
  ASSERT_TRUE(Files::WriteAtomic(dataDir() + "/gift.png", std::string("kept")));
  world().System<SceneManager>().ReloadActiveScene();
  Settle();
  // A bad picture must not hold up the exchange itself, which still has to finish.
  ASSERT_TRUE(board().exchanged);
  EXPECT_TRUE(log.Contains("it is dropped"));
  EXPECT_EQ(Files::ReadText(dataDir() + "/gift.png").value_or(""), "kept");
  EXPECT_FALSE(Shown("/Board/Gift"));
  auto left = Files::List(dataDir());
  // A dropped download must not leave a temporary file behind in the data folder either.
  for (const auto& name : left) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

}  // namespace
}  // namespace kudak
