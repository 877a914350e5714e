/*
 * Drives the update panel, the download link and the text-file component against a data directory
 * and, for the first two, a local HTTP server. The order matters: Serve starts the server and
 * writes services.json, Start boots the scene and steps once so the requests go out, and Settle
 * steps until no transfer is left. Tests then read the components' fields, the panel and the list
 * of opened addresses, which stands in for a browser. Addresses pass through the parents' gate, so
 * a test has to call PassGate before it expects one in that list.
 */
#include "content/force_update.h"

#include <gtest/gtest.h>

#include <memory>

#include "local_server.h"
#include "platform/core/application.h"
#include "platform/io/files.h"
#include "platform/io/http.h"
#include "platform/ui/text.h"
#include "support/game_test.h"
#include "support/case_name.h"
#include "support/gate_scene.h"
#include "kit/parental_gate.h"

namespace kudak {
namespace {

using kudak::testing::LocalServer;

// The update service's answers and switches, as server.json text.
std::string ServerConfig(const std::string& version, const std::string& faults = "") {
  // Both arguments are pasted in unescaped. The version lands inside quotes, while faults must
  // itself be a complete JSON value; when it is empty the key is left out altogether.
  return R"({"version": ")" + version + R"(", "updateLink": "http://127.0.0.1:9/get-the-update",
             "updateText": "نسخهٔ تازه آمد")" + (faults.empty() ? "" : ", \"faults\": " + faults) + "}";
}

// VersionName 3.8 is the number the served versions are measured against. The text "scene text"
// differs from the served one, so a test can tell an untouched message from a filled one.
std::string UpdateScene(bool panelShown) {
  return std::string(R"({"objects": [
    {"name": "Updater", "components": [{"type": "ForceUpdate", "VersionName": 3.8,
        "forceupdate": "/Canvas/Update", "forcetext": "/Canvas/Update/Message"}]},
    {"name": "Linker", "components": [{"type": "downloadLink"}]},
    )" + test::GateObject() + R"(,
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Update", "active": )") + (panelShown ? "true" : "false") + R"(, "children": [
        {"name": "Message", "components": [{"type": "Text", "text": "scene text"}]}]}]}]})";
}

class WebComponents : public test::GameTest {
 protected:
  // Null until Serve runs, so a test that builds an address with server->Url must call Serve
  // first.
  std::unique_ptr<LocalServer> server;
  std::vector<std::string> opened;

  void TearDown() override { app().Shutdown(); }  // idle connections first, so the server stops at once

  // Starts the server and points the update service at it; a short
  // low-speed timeout ends a stalled answer quickly.
  void Serve(const std::string& config) {
    server = std::make_unique<LocalServer>(LocalServer::Options{config, {}});
    // A failed ASSERT leaves only this helper, not the test that called it; the failure is
    // recorded but the test body goes on.
    ASSERT_TRUE(server->running());
    ASSERT_TRUE(Files::WriteAtomic(dataDir() + "/services.json", R"({"updateService": ")" + server->Url("") +
                                                                     R"(", "http": {"lowSpeedSeconds": 1}})"));
  }
  // Boots the scene; the components' requests go out in the first frame.
  void Start(bool panelShown, const std::string& link = "") {
    std::string scene = UpdateScene(panelShown);
    // The 15 characters replaced are the quoted type name, 14 with its quotes, plus the closing
    // brace, which the new text puts back after the link field. If the scene text changes so that
    // the pattern is not found, replace throws std::out_of_range.
    if (!link.empty()) scene.replace(scene.find(R"("downloadLink"})"), 15, R"("downloadLink", "link": ")" + link + "\"}");
    AddScene("Update", scene);
    Boot("Update");
    // Set before the step below, so an address opened from then on is recorded instead of being
    // handed to the system.
    world().System<Application>().urlOpener = [this](const std::string& url) { opened.push_back(url); };
    world().Step();
  }
  void Settle() {
    // Counts transfers rather than watching a field, so it also ends when a request fails. The
    // extra step afterwards gives the components a frame to act on the last answer.
    ASSERT_TRUE(StepUntil([&] { return world().System<Http>().runningCount() == 0; }, 60));
    world().Step();
  }
  // A parent passes the gate an address waits behind.
  void PassGate() {
    // Does nothing when there is no gate or it is closed, so tests can call it even where they
    // expect that nothing is waiting.
    if (ParentalGate* gate = ParentalGate::instance.Get(); gate && gate->isOpen()) gate->Pass();
    world().Step();
  }
  ForceUpdate& updater() { return *world().FindComponent<ForceUpdate>(); }
  downloadLink& linker() { return *world().FindComponent<downloadLink>(); }
  bool PanelShown() { return world().FindPath("/Canvas/Update")->activeSelf(); }
  std::string Message() { return world().FindPath("/Canvas/Update/Message")->GetComponent<Text>()->text; }
};

struct VersionCase {
  const char* served;
  bool panelAtStart;
  bool shown;  // in the end
};
// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// VersionCase; it makes failure messages readable.
void PrintTo(const VersionCase& c, std::ostream* os) {
  *os << "'" << c.served << "', panel " << (c.panelAtStart ? "shown" : "hidden") << " at start";
}

class ForceUpdateVersion : public WebComponents, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(ForceUpdateVersion, OnlyAStrictlyNewerVersionShowsThePanelTwoSecondsLater) {
  const VersionCase& c = GetParam();
  Serve(ServerConfig(c.served));
  Start(c.panelAtStart);
  // True only for rows where the panel has to go from hidden to shown. {"3.9", false, true} gives
  // true; {"new", true, true} gives false, because that panel was visible from the start and has
  // no delay to measure.
  bool greater = c.shown && !c.panelAtStart;
  if (greater) {
    // Stops at the step in which the version arrives, so the delay is measured from there. The
    // panel must still be hidden after 1.9 seconds and be visible after 1.9 + 0.2 = 2.1, which
    // brackets the two seconds.
    ASSERT_TRUE(StepUntil([&] { return !updater().textFromWWW.empty(); }));
    EXPECT_FALSE(PanelShown());
    world().Advance(1.9);
    EXPECT_FALSE(PanelShown());
    world().Advance(0.2);
    EXPECT_TRUE(PanelShown());
  } else {
    Settle();
  }
  // Runs well past the delay, so a panel that wrongly appears late is caught in the other rows
  // too.
  world().Advance(3);
  EXPECT_EQ(PanelShown(), c.shown);
  EXPECT_EQ(updater().textFromWWW, c.served);
}

// Versions compare as numbers, not as text: "3.80" equals 3.8 and hides a panel the scene had
// shown, while "3.81" is greater and shows it. The whole text has to be a number, so "3.8.1" and
// "3,9" change nothing although they begin with one.
INSTANTIATE_TEST_SUITE_P(
    Answers, ForceUpdateVersion,
    ::testing::Values(VersionCase{"3.8", true, false}, VersionCase{"3.80", true, false},
                      VersionCase{"3.7", true, false}, VersionCase{"0.5", true, false},
                      VersionCase{"3.81", false, true}, VersionCase{"3.9", false, true}, VersionCase{"4", false, true},
                      // not numbers: the panel stays as the scene set it
                      VersionCase{"new", true, true}, VersionCase{"new", false, false},
                      VersionCase{"3.8.1", false, false}, VersionCase{"", true, true},
                      VersionCase{"3,9", false, false}),
    [](const auto& p) {
      std::string served = p.param.served;  // "3,9" apart from "3.9"
      // Test names must be unique within a suite, so "3,9" becomes "3 comma 9" before CaseName
      // sees it.
      if (auto comma = served.find(','); comma != std::string::npos) served.replace(comma, 1, " comma ");
      // "new" is served with both starting states; the suffix keeps those two names apart.
      return "v" + test::CaseName(served) + (p.param.panelAtStart ? "_PanelShownAtStart" : "_PanelHiddenAtStart");
    });

TEST_F(WebComponents, AVersionThatIsNoNumberIsLogged) {
  Serve(ServerConfig("soon"));
  Start(false);
  Settle();
  EXPECT_TRUE(log.Contains("the update service's version is not a number"));
}

// The list stays empty twice for different reasons: first there is no link yet, then the link has
// arrived but the gate holds it.
TEST_F(WebComponents, TheButtonOpensTheServedLinkOnlyOnceItHasArrived) {
  Serve(ServerConfig("3.9"));
  Start(false);
  updater().butten();  // the answers are still on their way
  EXPECT_TRUE(opened.empty());
  Settle();
  EXPECT_EQ(Message(), "نسخهٔ تازه آمد");
  EXPECT_EQ(updater().linkfromwww, "http://127.0.0.1:9/get-the-update");
  updater().butten();
  EXPECT_TRUE(opened.empty()) << "an outside address waits behind the parents' gate";
  PassGate();
  EXPECT_EQ(opened, std::vector<std::string>{"http://127.0.0.1:9/get-the-update"});
}

TEST_F(WebComponents, ACancelledGateOpensNothing) {
  Serve(ServerConfig("3.9"));
  Start(false);
  Settle();
  updater().butten();
  ParentalGate::instance.Get()->Cancel();
  world().Step();
  // PassGate acts only on an open gate, so this would let the address through if Cancel had left
  // the gate open.
  PassGate();
  EXPECT_TRUE(opened.empty());
}

// One of the three answers fails (a server error, or an answer that stalls
// until the low-speed timeout ends it) while the others arrive: each fills
// its own field, and the failed one leaves its field as it was.
struct OneFails {
  const char* path;
  const char* fault;  // "serverError" or "stall"
};
void PrintTo(const OneFails& c, std::ostream* os) { *os << c.fault << " on " << c.path; }

class ForceUpdateOneFails : public WebComponents, public ::testing::WithParamInterface<OneFails> {};

TEST_P(ForceUpdateOneFails, TheOtherAnswersStillFillTheirFields) {
  const OneFails& c = GetParam();
  const std::string path = c.path;
  // For a stalled link this yields {"stall": ["/service/forcelink.php"], "stallSeconds": 10}. Ten
  // seconds outlast the one-second low-speed limit from Serve, so the client gives up before the
  // answer comes.
  Serve(ServerConfig("3.9", std::string(R"({")") + c.fault + R"(": [")" + path + R"("], "stallSeconds": 10})"));
  Start(false);
  Settle();
  // Just past the two-second delay, so 3.9 has shown the panel if its answer arrived.
  world().Advance(2.1);
  // Exactly one of these three flags is false in each row, and it marks the field that must keep
  // its old value. The paths must match the parameter rows letter for letter, including the
  // doubled ending of the text path.
  const bool version = path != "/service/forceUpdate.php";
  const bool link = path != "/service/forcelink.php";
  const bool text = path != "/service/forcetext.php.php";
  EXPECT_EQ(PanelShown(), version);
  EXPECT_EQ(updater().textFromWWW, version ? "3.9" : "");
  EXPECT_EQ(Message(), text ? "نسخهٔ تازه آمد" : "scene text");
  EXPECT_EQ(updater().linkfromwww, link ? "http://127.0.0.1:9/get-the-update" : "");
  // With the link missing there is nothing to open, PassGate changes nothing and the count stays
  // 0.
  updater().butten();
  PassGate();
  EXPECT_EQ(opened.size(), link ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ForceUpdateOneFails,
    ::testing::Values(OneFails{"/service/forceUpdate.php", "serverError"}, OneFails{"/service/forceUpdate.php", "stall"},
                      OneFails{"/service/forcelink.php", "serverError"}, OneFails{"/service/forcelink.php", "stall"},
                      OneFails{"/service/forcetext.php.php", "serverError"},
                      OneFails{"/service/forcetext.php.php", "stall"}),
    [](const auto& p) { return test::CaseName(std::string(p.param.fault) + " on " + p.param.path); });

TEST_F(WebComponents, WithNoServiceNothingChanges) {
  ASSERT_TRUE(Files::WriteAtomic(dataDir() + "/services.json",
                                 R"({"updateService": "http://127.0.0.1:)" +
                                     std::to_string(kudak::testing::ClosedPort()) + R"("})"));
  // The panel starts shown so that a failed request which hid it, as an older version would, is
  // noticed.
  Start(true);
  Settle();
  world().Advance(2.5);
  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(Message(), "scene text");
  EXPECT_EQ(updater().textFromWWW, "");
  updater().butten();
  EXPECT_TRUE(opened.empty());
}

TEST_F(WebComponents, DownloadLinkFetchesItsAddressAndOpensItOnlyOnceArrived) {
  Serve(ServerConfig("3.8"));
  // The component's link is not the address to open: it is fetched, and the body of the answer is
  // what OpenURL opens.
  Start(false, server->Url("/service/forcelink.php"));
  linker().OpenURL();
  EXPECT_TRUE(opened.empty());
  Settle();
  EXPECT_EQ(linker().textFromWWW, "http://127.0.0.1:9/get-the-update");
  linker().OpenURL();
  PassGate();
  EXPECT_EQ(opened, std::vector<std::string>{"http://127.0.0.1:9/get-the-update"});
}

TEST_F(WebComponents, DownloadLinkKeepsNothingFromAFailedRequest) {
  Serve(LocalServer::kFaultConfig);
  Start(false, server->Url("/fault/500"));
  Settle();
  EXPECT_EQ(linker().textFromWWW, "");
  linker().OpenURL();
  EXPECT_TRUE(opened.empty());
}

TEST_F(WebComponents, ALinkThatIsNoWebAddressIsNotOpened) {
  // The same bad address reaches both components, one through its own link and the other through
  // the update service. It is stored as it came and refused only on opening, so each call is
  // followed by PassGate to release anything that did get as far as the gate.
  Serve(R"({"updateLink": "file:///etc/passwd"})");
  Start(false, server->Url("/service/forcelink.php"));
  Settle();
  EXPECT_EQ(linker().textFromWWW, "file:///etc/passwd");
  linker().OpenURL();
  PassGate();
  updater().butten();
  PassGate();
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(log.Contains("refused to open an address that is not http(s)"));
}

// WriteAndLoadText: short text files in the data directory.
class TextFiles : public test::GameTest {
 protected:
  void SetUp() override {
    // Two objects carry the component so that a test can tell which one becomes the shared
    // instance.
    AddScene("Notes", R"({"objects": [{"name": "First", "components": [{"type": "WriteAndLoadText"}]},
                                      {"name": "Second", "components": [{"type": "WriteAndLoadText"}]}]})");
    Boot("Notes");
    world().Step();
  }
  // Dereferences the shared instance, so it is valid only once the scene has booted.
  WriteAndLoadText& notes() { return *WriteAndLoadText::instance; }
};

TEST_F(TextFiles, TheFirstComponentIsTheInstance) {
  ASSERT_TRUE(WriteAndLoadText::instance);
  EXPECT_EQ(WriteAndLoadText::instance->object().name, "First");
}

TEST_F(TextFiles, WrittenTextReadsBackWithOneLineEnd) {
  ASSERT_TRUE(notes().WriteString("سلام کودک", "note.txt"));
  EXPECT_EQ(Files::ReadText(dataDir() + "/note.txt"), "سلام کودک\n");
  EXPECT_TRUE(log.Contains("سلام کودک\n"));
  ASSERT_TRUE(notes().ReadString("note.txt"));
  EXPECT_EQ(notes().content, "سلام کودک\n");
  // A shorter second text shows that writing replaces the file: appending would leave the first
  // line in front of "b".
  ASSERT_TRUE(notes().WriteString("b", "note.txt"));
  ASSERT_TRUE(notes().ReadString("note.txt"));
  EXPECT_EQ(notes().content, "b\n");
}

TEST_F(TextFiles, AMissingFileReturnsFalseAndKeepsTheContent) {
  notes().content = "before";
  EXPECT_FALSE(notes().ReadString("missing.txt"));
  EXPECT_EQ(notes().content, "before");
  EXPECT_TRUE(log.Contains("ReadString: cannot read missing.txt"));
}

TEST_F(TextFiles, PathsOutsideTheDataDirectoryAreRefused) {
  kudak::testing::TempDir outside;
  // The last part of the temporary directory's path: "/tmp/ab" gives "ab". The two relative paths
  // below climb out of the data directory and reach the file when both directories share a parent;
  // the third path is absolute.
  const std::string name = outside.path().substr(outside.path().rfind('/') + 1);
  ASSERT_TRUE(Files::WriteAtomic(outside / "secret.txt", std::string("secret")));
  notes().content = "before";
  for (const std::string& bad : {"../" + name + "/secret.txt", "a/../../" + name + "/secret.txt", outside / "secret.txt"}) {
    // Writing is tried on each path before reading, and the file's text is checked after the loop,
    // so a single write that got through would show.
    EXPECT_FALSE(notes().WriteString("overwritten", bad)) << bad;
    EXPECT_FALSE(notes().ReadString(bad)) << bad;
  }
  EXPECT_EQ(Files::ReadText(outside / "secret.txt"), "secret");
  EXPECT_EQ(notes().content, "before");
  EXPECT_TRUE(log.Contains("WriteString: refused path"));
}

}  // namespace
}  // namespace kudak
