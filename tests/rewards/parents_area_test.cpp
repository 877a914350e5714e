// The parents' gate and the parents' area: what a child cannot pass by
// chance, what the form takes, and what "delete my child's data" does here
// and on the score service.
#include "rewards/parents_area.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include "local_server.h"
#include "platform/core/input.h"
#include "platform/io/files.h"
#include "platform/io/http.h"
#include "platform/io/prefs.h"
#include "platform/io/settings.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/text_field.h"
#include "rewards/leader_board_manager.h"
#include "kit/parental_gate.h"
#include "rewards/child_profile.h"
#include "support/game_test.h"
#include "support/gate_scene.h"
#include "support/shown_names.h"

namespace kudak {
namespace {

using kudak::testing::LocalServer;

// ---------------------------------------------------------------- typed text

struct Typed {
  const char* name;
  // Chooses the rule that Filter applies: "text" keeps letters and signs, "digits" keeps digits,
  // and "phone" keeps digits plus a leading plus sign.
  const char* contentType;
  const char* typed;
  // The exact result, compared whole, so a character replaced by a space or some other filler
  // would fail the case.
  const char* kept;
};
// GoogleTest finds this overload by argument-dependent lookup, so a failure shows the case's name
// instead of the struct's raw bytes.
void PrintTo(const Typed& t, std::ostream* os) { *os << t.name; }
class TextFieldFilter : public ::testing::TestWithParam<Typed> {};

TEST_P(TextFieldFilter, KeepsWhatTheFieldTakes) {
  EXPECT_EQ(TextField::Filter(GetParam().typed, GetParam().contentType, 40, true), GetParam().kept);
}

// The cases pair a kept character with a dropped one. As a phone, "+98 912" keeps its plus and
// loses the space, while "09+12" loses the plus because digits came first. Persian and
// Arabic-Indic digits both come out as ASCII digits, so later code has one form to compare and
// store.
INSTANTIATE_TEST_SUITE_P(
    Fields, TextFieldFilter,
    ::testing::Values(Typed{"PersianName", "text", "سارا", "سارا"},
                      Typed{"NameWithQuotes", "text", "\"Ali\" & <b>", "\"Ali\" & <b>"},
                      Typed{"NoLineBreaks", "text", "سا\nرا\t", "سارا"},
                      Typed{"PersianDigits", "digits", "۵", "5"}, Typed{"ArabicIndicDigits", "digits", "٥٦", "56"},
                      Typed{"DigitsOnly", "digits", "5 سال", "5"},
                      Typed{"PhoneInPersian", "phone", "۰۹۱۲۳۴۵۶۷۸۹", "09123456789"},
                      Typed{"PhoneWithPlus", "phone", "+98 912", "+98912"},
                      Typed{"PlusOnlyFirst", "phone", "09+12", "0912"}),
    [](const auto& p) { return std::string(p.param.name); });

// The letter takes two bytes in UTF-8, so the input is 500 characters in 1000 bytes. A limit
// applied to bytes would leave 20 letters, and one that cut through a letter would leave broken
// text. Exactly 40 characters must remain.
TEST(TextFieldLimit, CountsCharactersNotBytes) {
  std::string five_hundred;
  for (int i = 0; i < 500; ++i) five_hundred += "ب";
  EXPECT_EQ(TextField::Characters(TextField::Filter(five_hundred, "text", 40, true)), 40u);
}

// ---------------------------------------------------------------- the gate

class Gate : public test::GameTest {
 protected:
  // The scene holds a canvas with the gate on it and nothing else. The gate is asked for here, so
  // each test starts with it open on its hold step and with no pass counted.
  void SetUp() override {
    AddScene("Menu", R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" +
                         test::GateObject("/Canvas") + "]}]}");
    Boot("Menu");
    world().Step();
    gate().Ask([this] { ++passed; });
    world().Step();
  }
  // Dereferences the gate's static instance, so it may be called only once Boot has loaded a scene
  // that contains a gate.
  ParentalGate& gate() { return *ParentalGate::instance.Get(); }
  // The sum step being active is the sign that the hold was accepted; the tests read this rather
  // than any timer inside the gate.
  bool Asking() { return gate().sumStep.Get()->activeSelf(); }
  // Holds the gate's button with one finger, with a second one anywhere
  // when `fingers` is 2.
  void Hold(double seconds, int fingers = 1) {
    // Time moves by Advance between press and release, so the hold lasts exactly the given
    // simulated seconds and the test does not wait in real time.
    Run("press @/Canvas/Gate/Panel/Hold/Button");
    // The second pointer goes down before time advances and comes up before the button is let go,
    // so two fingers are down for the whole hold.
    if (fingers == 2) world().System<Input>().PointerDown(1, {100, 100});
    world().Advance(seconds);
    if (fingers == 2) world().System<Input>().PointerUp(1, {100, 100});
    Run("release @/Canvas/Gate/Panel/Hold/Button");
  }
  // A count rather than a flag, so a callback that ran twice for one right answer would show as 2.
  int passed = 0;
};

TEST_F(Gate, AShortHoldOrTwoFingersNeverReachTheSum) {
  // 2.5 seconds is too short, while the 3.2 seconds used by the tests below is enough. Two short
  // holds add up to 5 seconds, so a gate that summed them would open on the second one.
  Hold(2.5);
  EXPECT_FALSE(Asking());
  Hold(2.5);
  EXPECT_FALSE(Asking()) << "letting go starts the hold again";
  // Four seconds is longer than the hold that passes with one finger, so the second finger is what
  // keeps the sum away.
  Hold(4, 2);
  EXPECT_FALSE(Asking()) << "two fingers do not count";
}

TEST_F(Gate, AHoldThenTheRightSumPasses) {
  Hold(3.2);
  ASSERT_TRUE(Asking());
  // The sum has to say "plus" in Persian words, not with a sign.
  EXPECT_NE(gate().question.Get()->text.find("به علاوهٔ"), std::string::npos);
  // The right answer is read from the gate, so the test works for whatever numbers the question
  // holds. The step that follows lets the typed text arrive before Confirm reads it.
  world().System<Input>().TypeText(std::to_string(gate().expected));
  world().Step();
  gate().Confirm();
  EXPECT_EQ(passed, 1);
  EXPECT_FALSE(gate().isOpen());
}

TEST_F(Gate, AWrongSumClosesTheGateAndPassesNothing) {
  Hold(3.2);
  ASSERT_TRUE(Asking());
  // One more than the right answer: a well-formed number, so it fails for its value and not for
  // its shape.
  world().System<Input>().TypeText(std::to_string(gate().expected + 1));
  world().Step();
  gate().Confirm();
  EXPECT_EQ(passed, 0);
  EXPECT_FALSE(gate().isOpen());
  // Opened again: a new hold, and nothing of the old answer.
  gate().Ask([this] { ++passed; });
  world().Step();
  EXPECT_FALSE(Asking());
  // Confirm is called while the gate is still on its hold step. It must not pass, so calling it
  // directly cannot skip the hold.
  gate().Confirm();
  EXPECT_EQ(passed, 0);
}

// The hold is finished first, so the sum is already showing when Cancel comes. A Confirm after
// that must not run the callback that Ask was given.
TEST_F(Gate, ACancelledGatePassesNothing) {
  Hold(3.2);
  gate().Cancel();
  gate().Confirm();
  EXPECT_EQ(passed, 0);
}

// ---------------------------------------------------------------- the area

std::string AreaScene() {
  // Builds the four input fields as JSON. Age takes digits, Phone takes the phone rule, and Name
  // and City take free text, so the tests go through the same filters as typed input.
  std::string fields;
  for (const char* f : {"Name", "Age", "City", "Phone"}) {
    std::string type = std::string(f) == "Age" ? "digits" : std::string(f) == "Phone" ? "phone" : "text";
    // The separator is written before every field but the first, since a stray comma would make
    // the scene invalid JSON.
    fields += std::string(fields.empty() ? "" : ", ") + R"({"name": ")" + f +
              R"(", "components": [{"type": "TextField", "contentType": ")" + type + R"("}]})";
  }
  // The component finds its parts by path, so the names in the children list must match the paths
  // given here. The consent mark starts inactive.
  return R"({"objects": [{"name": "Parents", "components": [{"type": "ParentsArea", "nameField": "/Parents/Name",
      "ageField": "/Parents/Age", "cityField": "/Parents/City", "phoneField": "/Parents/Phone",
      "consentOn": "/Parents/On", "message": "/Parents/Message"}],
    "children": [)" + fields + R"(, {"name": "On", "active": false},
      {"name": "Message", "components": [{"type": "Text"}]}]}]})";
}

class ParentsAreaTest : public test::GameTest {
 protected:
  // Stays null in tests that want no answer from a server. Where one is needed at the start, Serve
  // comes before Open, because Open needs the server's address.
  std::unique_ptr<LocalServer> server;
  // TearDown runs before the fixture's members are destroyed, so the app has shut down while the
  // local server still exists.
  void TearDown() override { app().Shutdown(); }
  void Open(const std::string& scoreService) {
    // The service address is written before Boot, so the app finds it in place when it starts.
    ASSERT_TRUE(Files::WriteAtomic(dataDir() + "/services.json", R"({"scoreService": ")" + scoreService + R"("})"));
    AddScene("Parents", AreaScene());
    Boot("Parents");
    world().Step();
  }
  void Serve() {
    server = std::make_unique<LocalServer>();
    ASSERT_TRUE(server->running());
  }
  // A field may hold something other than what is passed in, because it applies its own filter; a
  // test that depends on the exact text has to read the value back.
  void Fill(const std::string& name, const std::string& age, const std::string& city, const std::string& phone) {
    area().nameField.Get()->SetValue(name);
    area().ageField.Get()->SetValue(age);
    area().cityField.Get()->SetValue(city);
    area().phoneField.Get()->SetValue(phone);
  }
  // The first step gives a request that was just asked for the chance to start, since a running
  // count of 0 before that would end the wait at once. The last step lets the area act on the
  // finished answer.
  void Settle() {
    world().Step();
    ASSERT_TRUE(StepUntil([&] { return world().System<Http>().runningCount() == 0; }, 60));
    world().Step();
  }
  // Looked up anew on each call, so it still finds the right component after a restart has
  // replaced the world. The pointer is not checked, so Open must have run.
  ParentsArea& area() { return *world().FindComponent<ParentsArea>(); }
  Prefs& prefs() { return world().System<Prefs>(); }
  std::string Message() { return area().message.Get()->text; }
};

TEST_F(ParentsAreaTest, TheConsentStartsOffAndIsStoredOnlyBySave) {
  Open("http://127.0.0.1:1");
  EXPECT_FALSE(area().consent);
  // The switch changes the form alone. The stored consent still reads 0 here and becomes 1 with
  // the Save below.
  area().ToggleConsent();
  EXPECT_EQ(prefs().GetInt("scoreConsent"), 0);
  // Age and phone are typed in Persian digits and must be stored in ASCII ones, "۵" as "5".
  Fill("سارا", "۵", "تبریز", "۰۹۱۲۳۴۵۶۷۸۹");
  ASSERT_TRUE(area().Save());
  EXPECT_EQ(prefs().GetString("childName"), "سارا");
  EXPECT_EQ(prefs().GetString("childAge"), "5");
  EXPECT_EQ(prefs().GetString("phoneNumber"), "09123456789");
  EXPECT_EQ(prefs().GetInt("scoreConsent"), 1);
}

struct BadForm {
  const char* name;
  // Each case has exactly one wrong value among the four, so the refusal can be put down to that
  // field.
  const char* child, *age, *city, *phone;
};
void PrintTo(const BadForm& f, std::ostream* os) { *os << f.name; }
class ParentsAreaRefuses : public ParentsAreaTest, public ::testing::WithParamInterface<BadForm> {};

// Save must check the whole form before it writes. In the ShortPhone case the first three fields
// are good, so a Save that stored as it went along would leave the name and city behind.
TEST_P(ParentsAreaRefuses, AWrongFieldStoresNothingAndSaysWhich) {
  const BadForm& f = GetParam();
  Open("http://127.0.0.1:1");
  Fill(f.child, f.age, f.city, f.phone);
  EXPECT_FALSE(area().Save());
  EXPECT_FALSE(Message().empty());
  EXPECT_FALSE(prefs().HasKey("childName"));
  EXPECT_FALSE(prefs().HasKey("city"));
}

INSTANTIATE_TEST_SUITE_P(Forms, ParentsAreaRefuses,
                         ::testing::Values(BadForm{"NoName", "", "5", "تبریز", "09123456789"},
                                           BadForm{"NoAge", "سارا", "", "تبریز", "09123456789"},
                                           BadForm{"AgeTooHigh", "سارا", "150", "تبریز", "09123456789"},
                                           BadForm{"NoCity", "سارا", "5", "", "09123456789"},
                                           BadForm{"ShortPhone", "سارا", "5", "تبریز", "091"}),
                         [](const auto& p) { return std::string(p.param.name); });

class ProfileNames : public ::testing::TestWithParam<shown_names::ShownName> {};

// Runs the check alone over the shared table; the form test below feeds the refused entries of the
// same table through the fields, so the rule and the form cannot drift apart unnoticed.
TEST_P(ProfileNames, AreTakenOnlyWhenTheyShowAsThemselves) {
  EXPECT_EQ(ChildProfile::ShowsAsText(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Names, ProfileNames, ::testing::ValuesIn(shown_names::kCases),
                         [](const auto& p) { return std::string(p.param.what); });

// The form says which field, and stores nothing, for a name or city the
// board could not show; one that shows is stored as typed.
TEST_F(ParentsAreaTest, ANameOrCityThatShowsNothingOrTurnsTheLineIsRefused) {
  Open("http://127.0.0.1:1");
  for (const shown_names::ShownName& n : shown_names::kCases) {
    if (n.shown) continue;
    Fill(n.text, "5", "تبریز", "09123456789");
    // A changed value would mean the form was judging a different string from the one in the
    // table.
    if (area().nameField.Get()->value != n.text) continue;  // the field itself keeps it out (a line break)
    EXPECT_FALSE(area().Save()) << n.what;
    EXPECT_NE(Message().find("نام کودک"), std::string::npos) << n.what;
    // The same text now sits in the city beside a good name, so the message has to move on to the
    // city.
    Fill("سارا", "5", n.text, "09123456789");
    EXPECT_FALSE(area().Save()) << n.what;
    EXPECT_NE(Message().find("نام شهر"), std::string::npos) << n.what;
    EXPECT_FALSE(prefs().HasKey("childName")) << n.what;
  }
  // This name holds a zero-width non-joiner, which is invisible but normal in Persian spelling. It
  // must be accepted and stored unchanged, not refused along with the texts that show nothing.
  Fill("محمد‌رضا", "5", "تبریز", "09123456789");
  ASSERT_TRUE(area().Save());
  EXPECT_EQ(prefs().GetString("childName"), "محمد‌رضا");
}

TEST_F(ParentsAreaTest, DeletingClearsTheProfileHereAndTheRowOnTheServer) {
  // Started before Open, which writes the server's address into the settings file.
  Serve();
  Open(server->Url(""));
  Fill("سارا", "5", "تبریز", "09123456789");
  area().ToggleConsent();
  ASSERT_TRUE(area().Save());
  prefs().SetInt("coins", 30);
  area().DeleteData();
  for (const char* key : {"childName", "childAge", "city", "phoneNumber", "scoreConsent"})
    EXPECT_FALSE(prefs().HasKey(key)) << key;
  EXPECT_EQ(prefs().GetInt("coins"), 30) << "the coins are the child's game, not personal data";
  Settle();
  EXPECT_TRUE(server->WaitForLog("DELETE /api/scores 200"));
  // The pending mark has to go once the server has answered, or the same removal would be sent
  // again later.
  EXPECT_FALSE(prefs().HasKey(ParentsArea::kErasePending));
  EXPECT_TRUE(area().nameField.Get()->value.empty());
}

// The board as another child's report sees it: the top three's rows.
std::string BoardSeenByAnother(const LocalServer& server) {
  // This asks by reporting a second child with 1 point under another number, because the board
  // comes back as the answer to a report. With so low a score it ranks below the 30 points used in
  // the test.
  HttpRequest r = World::Current()->System<Http>().Get(
      server.Url("/api/scores") + leaderBoardManager::ScoreQuery("09350000000", "رها", "6", "تهران", 1));
  EXPECT_TRUE(kudak::testing::StepUntilDone(r));
  std::string text = r.text();
  // The text is taken out before the request is released.
  r.Release();
  return text;
}

TEST_F(ParentsAreaTest, TurningTheConsentOffTakesTheChildOffTheBoard) {
  Serve();
  Open(server->Url(""));
  Fill("سارا", "5", "تبریز", "09123456789");
  area().ToggleConsent();
  ASSERT_TRUE(area().Save());
  // The test sends the report itself, as this scene has the parents' area but no score board.
  HttpRequest report = world().System<Http>().Get(server->Url("/api/scores") +
                                                  leaderBoardManager::ScoreQuery("09123456789", "سارا", "5", "تبریز", 30));
  ASSERT_TRUE(kudak::testing::StepUntilDone(report));
  report.Release();
  ASSERT_NE(BoardSeenByAnother(*server).find("سارا"), std::string::npos) << "ranked by name, age and city";

  // This second toggle turns the consent off again, and the Save after it is what starts the
  // removal. The profile must survive, since only the board is being left.
  area().ToggleConsent();
  ASSERT_TRUE(area().Save());
  EXPECT_EQ(prefs().GetInt("scoreConsent"), 0);
  EXPECT_EQ(prefs().GetString("childName"), "سارا") << "the profile stays on the device";
  Settle();
  EXPECT_TRUE(server->WaitForLog("DELETE /api/scores 200"));
  EXPECT_EQ(BoardSeenByAnother(*server).find("سارا"), std::string::npos);
  EXPECT_EQ(Message(), "ذخیره شد. جدول امتیازها خاموش شد و کودک از جدول امتیازهای سرور برداشته شد.");
  EXPECT_FALSE(prefs().HasKey(ParentsArea::kErasePending));

  // Saved again while off: nothing more to take off.
  ASSERT_TRUE(area().Save());
  // The earlier removal is done and its mark is gone, so this Save has nothing to send and gives
  // the plain "is off" message instead of the "taken off" one.
  Settle();
  EXPECT_EQ(Message(), "ذخیره شد. جدول امتیازها خاموش است و چیزی فرستاده نمی‌شود.");
}

// A board the server could not be told about: the removal waits, the
// message says so, and the menu's board sends it when it next starts.
TEST_F(ParentsAreaTest, ARemovalTheServerMissedIsSentWhenAMenuStarts) {
  // Nothing listens on this port, so the removal fails as it would with the server away.
  Open("http://127.0.0.1:" + std::to_string(kudak::testing::ClosedPort()));
  Fill("سارا", "5", "تبریز", "09123456789");
  area().ToggleConsent();
  ASSERT_TRUE(area().Save());
  area().ToggleConsent();
  ASSERT_TRUE(area().Save());
  Settle();
  // The stored value is the phone number itself, because that is what a later removal needs to
  // name the row.
  EXPECT_EQ(prefs().GetString(ParentsArea::kErasePending), "09123456789");
  EXPECT_EQ(Message(), "ذخیره شد. جدول امتیازها خاموش شد. سرور در دسترس نبود؛ کودک در اولین فرصت از جدول امتیازهای سرور برداشته می‌شود.");

  Serve();
  // The server has only now been started and has its own port, so the address is changed in the
  // running settings instead of in the file read at start.
  world().System<Settings>().scoreService = server->Url("");
  AddScene("Menu", R"({"objects": [{"name": "Board", "components": [{"type": "leaderBoardManager", "justSetData": true}]}]})");
  world().System<SceneManager>().LoadScene("Menu");
  EXPECT_TRUE(StepUntil([&] { return !prefs().HasKey(ParentsArea::kErasePending); }));
  EXPECT_TRUE(server->WaitForLog("DELETE /api/scores 200"));
  EXPECT_EQ(server->Log().find("GET /api/scores"), std::string::npos) << "no report without the consent";
}

TEST_F(ParentsAreaTest, TheBoardTurnedOnAgainDropsAWaitingRemovalOfTheSameNumber) {
  Open("http://127.0.0.1:" + std::to_string(kudak::testing::ClosedPort()));
  Fill("سارا", "5", "تبریز", "09123456789");
  // The first pass turns the board on and the second turns it off, which leaves a removal waiting
  // because the server cannot be reached.
  for (int i = 0; i < 2; ++i) {
    area().ToggleConsent();
    ASSERT_TRUE(area().Save());
    Settle();
  }
  ASSERT_EQ(prefs().GetString(ParentsArea::kErasePending), "09123456789");
  // The third toggle turns the board on for the same number. If the old removal stayed, it would
  // later take off a child whose parent had just agreed again.
  area().ToggleConsent();
  ASSERT_TRUE(area().Save());
  EXPECT_FALSE(prefs().HasKey(ParentsArea::kErasePending));
  EXPECT_EQ(prefs().GetInt("scoreConsent"), 1);
}

// What names or describes the child: the profile, the consent, and the
// name a parent typed on the classic turtle level's name plate.
constexpr const char* kChildKeys[] = {"childName", "childAge", "city", "phoneNumber", "scoreConsent",
                                      "username", "usernamesaved"};

TEST_F(ParentsAreaTest, DeletingRemovesEveryKeyThatNamesOrDescribesTheChild) {
  Open("http://127.0.0.1:" + std::to_string(kudak::testing::ClosedPort()));
  Fill("سارا", "5", "تبریز", "09123456789");
  area().ToggleConsent();
  ASSERT_TRUE(area().Save());
  // The form does not write these two keys, so the test sets them by hand.
  prefs().SetInt("usernamesaved", 2);
  prefs().SetString("username", "سارا جان");
  // All keys must exist before the deletion; otherwise the check after it would pass for a key
  // that was never there.
  for (const char* key : kChildKeys) ASSERT_TRUE(prefs().HasKey(key)) << key;
  area().DeleteData();
  for (const char* key : kChildKeys) EXPECT_FALSE(prefs().HasKey(key)) << key;
  EXPECT_EQ(std::size(kChildKeys), ChildProfile::kAllKeys.size()) << "a key deleted that the list above misses";
}

TEST_F(ParentsAreaTest, ANamePlateNameAloneIsChildDataToo) {
  Open("http://127.0.0.1:1");
  prefs().SetInt("usernamesaved", 2);
  prefs().SetString("username", "سارا");
  area().DeleteData();
  EXPECT_FALSE(prefs().HasKey("username"));
  EXPECT_FALSE(prefs().HasKey("usernamesaved"));
  // With no profile saved, the name plate's keys still count as child data, so the message must
  // not claim that nothing was stored.
  EXPECT_NE(Message(), "اطلاعاتی از کودک ذخیره نشده است.");
}

// The parent's recordings of the voices are hers, not the child's: they go
// only when she turns on the panel's second switch, which starts off.
struct Recordings {
  const char* name;
  bool switchedOn;
  bool gone;
};
void PrintTo(const Recordings& r, std::ostream* os) { *os << r.name; }
class DeletingRecordings : public ParentsAreaTest, public ::testing::WithParamInterface<Recordings> {};

TEST_P(DeletingRecordings, GoOnlyWhenAskedFor) {
  Open("http://127.0.0.1:1");
  // One file among the kept voices and one among the takes: the switch has to cover both folders.
  const std::string kept = dataDir() + "/voices/animals/lion.wav", take = dataDir() + "/voice_takes/animals/cat.wav";
  for (const std::string& path : {kept, take}) {
    // Everything before the last slash is the folder, which must exist before the file can be
    // written.
    ASSERT_TRUE(Files::MakeDirectories(path.substr(0, path.rfind('/'))));
    ASSERT_TRUE(Files::WriteAtomic(path, std::string_view("RIFF")));
  }
  prefs().SetString("childName", "سارا");
  if (GetParam().switchedOn) area().ToggleDeleteRecordings();
  area().DeleteData();
  EXPECT_FALSE(prefs().HasKey("childName"));
  EXPECT_EQ(Files::Exists(kept), !GetParam().gone);
  EXPECT_EQ(Files::Exists(take), !GetParam().gone);
  // The message mentions the recordings exactly when they were deleted, so the parent is not told
  // of a deletion that did not happen.
  EXPECT_EQ(Message().find("صداهای ضبط‌شده") != std::string::npos, GetParam().gone) << Message();
  EXPECT_FALSE(area().deleteRecordings) << "the switch is off for the next time";
}

INSTANTIATE_TEST_SUITE_P(Choices, DeletingRecordings,
                         ::testing::Values(Recordings{"KeptByDefault", false, false},
                                           Recordings{"GoneWhenAsked", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParentsAreaTest, TheRecordingsSwitchStartsOffEachTimeThePanelOpens) {
  Open("http://127.0.0.1:1");
  area().ToggleDeleteRecordings();
  area().AskDelete();  // no panel in this scene: asking deletes at once
  EXPECT_FALSE(area().deleteRecordings);
}

// The name plates of the shipped classic levels keep the name under keys
// that deleting the child's data clears.
TEST(NamePlates, KeepTheNameInKeysThatDeletingClears) {
  const std::string path = std::string(KUDAK_ASSETS_BUILT) + "/scenes/classic_puzzle_3.scene";
  auto text = Files::ReadText(path);
  ASSERT_TRUE(text) << path;
  std::vector<nlohmann::json> plates;
  // A std::function because the walk calls itself for the children, which a plain auto lambda
  // cannot do by its own name.
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& object) {
    for (const auto& component : object.value("components", nlohmann::json::array()))
      if (component.value("type", "") == "savename") plates.push_back(component);
    for (const auto& child : object.value("children", nlohmann::json::array())) walk(child);
  };
  const nlohmann::json scene = nlohmann::json::parse(*text);
  for (const auto& object : scene.at("objects")) walk(object);
  // Without this, a scene with no plate would leave the loop below empty and the test would pass
  // having checked nothing.
  ASSERT_FALSE(plates.empty()) << "the turtle level has its name plate";
  const auto& keys = ChildProfile::kAllKeys;
  for (const auto& plate : plates)
    for (const char* field : {"nameOfText", "classSave"}) {
      // A field the plate lacks reads as an empty string, which is not among the deleted keys, so
      // a missing field fails as well as a wrong one.
      const std::string key = plate.value(field, "");
      EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << field << " " << key;
    }
}

TEST_F(ParentsAreaTest, AnErasureTheServerMissedIsSentWhenTheAreaOpensAgain) {
  Open("http://127.0.0.1:" + std::to_string(kudak::testing::ClosedPort()));
  Fill("سارا", "5", "تبریز", "09123456789");
  ASSERT_TRUE(area().Save());
  // The consent was never turned on here, yet the deletion still asks the server to erase, and the
  // number waits when that fails.
  area().DeleteData();
  Settle();
  EXPECT_EQ(prefs().GetString(ParentsArea::kErasePending), "09123456789");
  // The profile's own copy of the number is gone, so the waiting mark is what still lets the
  // erasure be sent.
  EXPECT_FALSE(prefs().HasKey("phoneNumber"));
  Serve();
  // The file is rewritten this time because the restart below starts the app again with the new
  // address.
  ASSERT_TRUE(Files::WriteAtomic(dataDir() + "/services.json", R"({"scoreService": ")" + server->Url("") + R"("})"));
  Run("restart");
  Settle();
  EXPECT_TRUE(server->WaitForLog("DELETE /api/scores 200"));
  EXPECT_FALSE(prefs().HasKey(ParentsArea::kErasePending));
}

}  // namespace
}  // namespace kudak
