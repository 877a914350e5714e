/*
 * Drives the shipped Main_Menu scene with taps and keys, and checks what it shows, plays, saves
 * and opens. Before booting, the fixture writes sounds, stub game scenes, settings and packs into
 * the test's folders; Open then starts the services, sets the preferences and loads the menu. A
 * tapped game goes through one sequence: its name is spoken, a 0.4 s pause follows, the overlay
 * comes up, the scene changes a second later and the overlay lifts at three seconds. Tests differ
 * in whether the game is built in, its pack stored, downloaded or absent, and its key set. The
 * rest cover the panels, the back key, the switches and the gift's label.
 */
#include "shell/main_menu_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "content/asset_bundle_manager.h"
#include "local_server.h"
#include "platform/core/application.h"
#include "platform/audio/audio.h"
#include "platform/io/files.h"
#include "platform/io/prefs.h"
#include "platform/anim/skeletal_animation.h"
#include "platform/ui/text.h"
#include "rewards/daily_reward.h"
#include "kit/game_controller.h"
#include "shell/loading_screen.h"
#include "kit/saved_data.h"
#include "shell/toggle_controller.h"
#include "support/game_test.h"
#include "support/services_scene.h"
#include "support/test_packs.h"
#include "support/wav.h"

namespace kudak {
namespace {

// The persistent services as the intro scene holds them.
std::string Services() {
  test::ServicesScene services;
  services.bgMusics = {"music/menu_loop.wav"};
  services.sfxMusics = {"sounds/click.wav", "sounds/right.wav", "sounds/wrong.wav", "sounds/win.wav"};
  services.musicLoops = true;
  return services.Scene();
}

// Each button's spoken name (as the menu scene names it) and its length.
struct Voice {
  const char* clip;
  double seconds;
};
// Indexed by button number. The lengths all differ, so a test that times the wait before the
// overlay also shows that it followed the right clip. SetUp writes silent-or-not test files of
// exactly these lengths, and the tests repeat the figures.
const Voice kVoices[8] = {{"alphabet", 1.0}, {"colors", 1.1}, {"animals", 1.5}, {"fruit_stall", 1.2},
                          {"shapes", 0.9},   {"clock", 0.8},  {"numbers", 1.3}, {"classic_world", 1.6}};

// Names a field of the controller and not a path in the scene, so the taps don't depend on where
// the buttons lie in the menu's tree.
std::string Button(int i) { return "@MainMenuController.button_" + std::to_string(i); }

class MainMenu : public test::GameTest {
 protected:
  // Writes files and scenes only and boots nothing, so a test can still store packs, save settings
  // or change the service addresses before it calls Open.
  void SetUp() override {
    for (const Voice& v : kVoices)
      ASSERT_TRUE(test::WriteWav(assetDir() + "/voices/menu/" + v.clip + ".wav", v.seconds));
    for (const char* c : {"sounds/click.wav", "sounds/right.wav", "sounds/wrong.wav", "sounds/win.wav"})
      ASSERT_TRUE(test::WriteWav(assetDir() + "/" + c, 0.2));
    ASSERT_TRUE(test::WriteWav(assetDir() + "/music/menu_loop.wav", 20));
    auto menu = Files::ReadText(std::string(KUDAK_SOURCE_DIR) + "/assets/scenes/Main_Menu.scene");
    ASSERT_TRUE(menu);
    AddScene("Services", Services());
    AddScene("Main_Menu", *menu);
    // The root is called In_ plus the scene's name, while a scene from a pack has a root called
    // From_ plus the name. A test can thus tell where an opened scene came from.
    for (const char* game : {"1_Animals", "main", "2_Shapes"})
      AddScene(game, std::string(R"({"objects": [{"name": "In_)") + game + R"("}]})");
    // No pack server unless a test starts one.
    PointPacksAt("http://127.0.0.1:" + std::to_string(kudak::testing::ClosedPort()) + "/packs");
  }
  // Replaces the whole services.json, so the last call wins. Call it before Open, which starts the
  // services.
  void PointPacksAt(const std::string& packServer) {
    ASSERT_TRUE(Files::WriteAtomic(dataDir() + "/services.json", R"({"packServer": ")" + packServer + R"("})"));
  }
  // Writes the same encoded file the game saves, for Open to start from. Call it before Open.
  void SaveSettings(bool effects, bool music) {
    SavedData d;
    d.isMusicSFXOn = effects;
    d.isBGMusicOn = music;
    ASSERT_TRUE(Files::WriteAtomic(dataDir() + "/SavedData.dat", EncodeSavedData(d)));
  }
  // The services start, then the menu; `keys` are the pack keys set by now.
  // The version clean-up has run on this device unless `cleanedUp` is false.
  void Open(std::initializer_list<int> keys = {}, bool cleanedUp = true) {
    // The order matters. Preferences can be reached only once the world has booted, and they must
    // be set before the menu loads, because the menu's start may run the version clean-up and the
    // buttons depend on the keys.
    Boot("Services");
    world().Step();
    if (cleanedUp) prefs().SetInt("updated", 1);
    for (int k : keys) prefs().SetInt(AssetBundleManager::PackKey(k), 1);
    world().System<SceneManager>().LoadScene("Main_Menu");
    Run("until scene Main_Menu 1");
    // Added once the menu is active, so the menu's own load is not recorded and `loaded` can be
    // compared with exactly the games that opened.
    loadedSubscription = world().System<SceneManager>().sceneLoaded.Add([this](const std::string& name) { loaded.push_back(name); });
    world().Step();  // the menu's Start
  }
  // Button i's pack, stored where the menu's pack table looks for it.
  std::string StorePack(int i) {
    // The stored file is named after the scene with no extension, unlike the served one, which
    // ends in `.pack`. For button 1 it is packs/4_Colors.
    const std::string scene = MainMenuController::SceneOf(i);
    EXPECT_TRUE(Files::MakeDirectories(dataDir() + "/packs"));
    EXPECT_TRUE(Files::WriteAtomic(dataDir() + "/packs/" + scene, test::ScenePack(scene, {"scenes/" + scene + ".scene"})));
    return dataDir() + "/packs/" + scene;
  }

  std::vector<std::string> loaded;  // the scenes switched to after the menu
  Subscription loadedSubscription;

  // Goes through the controller's static instance, so use it after Open and while the menu is the
  // active scene.
  MainMenuController& menu() { return *MainMenuController::Instance; }
  AssetBundleManager& packs() { return *world().FindComponent<AssetBundleManager>(); }
  Prefs& prefs() { return world().System<Prefs>(); }
  Audio& audio() { return world().System<Audio>(); }
  std::string Scene() { return world().System<SceneManager>().activeSceneName(); }
  // An object under a hidden parent counts as not shown, and so does a path that leads nowhere. An
  // EXPECT_FALSE therefore proves something only if the path is right.
  bool Shown(const std::string& path) {
    Object* o = world().FindPath(path);
    return o && o->activeInHierarchy();
  }
  bool OverlayUp() { return Shown("/LoadingScreen/Overlay"); }
  // Gives an empty string when the button has no animation component, so tests can compare it
  // directly for a button that should stay still.
  std::string AnimOf(int i) {
    auto* anim = menu().ButtonAt(i)->object().GetComponent<SkeletalAnimation>();
    return anim ? anim->CurrentAnimationName(0) : "";
  }
  // Reads the file back and not the game's state in memory, so a check on it proves that the
  // setting was saved. A file that is missing or can't be decoded fails the test, and default
  // settings are returned so the test can go on.
  SavedData SavedOnDisk() {
    auto bytes = Files::Read(dataDir() + "/SavedData.dat");
    auto d = bytes ? DecodeSavedData(*bytes) : std::nullopt;
    EXPECT_TRUE(d);
    return d.value_or(SavedData{});
  }
  ToggleController& Effects() { return *menu().sfxToggleButton; }
  ToggleController& Music() { return *menu().bgxToggleButton; }
};

class MainMenuFreshInstall : public MainMenu, public ::testing::WithParamInterface<int> {};

TEST_P(MainMenuFreshInstall, OnlyTheBuiltInGamesAnnounceAndPackButtonsGoToThePackManager) {
  const int i = GetParam();
  // With no keys set, buttons 2 and 7 alone are announced; the others go to the pack manager,
  // which opens the download panel.
  const bool builtIn = i == 2 || i == 7;
  Open();
  Run("tap " + Button(i));
  EXPECT_EQ(audio().CountStarts(kVoices[i].clip), builtIn ? 1 : 0);
  EXPECT_EQ(AnimOf(i), builtIn ? "play" : "");
  EXPECT_EQ(log.Contains("file dont exist"), !builtIn);
  EXPECT_EQ(Shown("/Canvas/Download"), !builtIn);
  // The field stays 0 when the pack manager isn't asked. Button 0 gives 0 as well, so for it the
  // log and the panel carry the proof.
  EXPECT_EQ(packs().witchfile, builtIn ? 0 : i);
  // Falls inside the overlay's time for both built-in games. Button 7 has the longest name: 1.6 +
  // 0.4 puts the overlay up at 2.0 s and down at 5.0 s. Button 2's is up from 1.9 s to 4.9 s.
  world().Advance(2.5);
  EXPECT_EQ(OverlayUp(), builtIn);
  if (!builtIn) {
    EXPECT_EQ(Scene(), "Main_Menu");
  }
}

// The range leaves out its end, so this gives buttons 0 to 7.
INSTANTIATE_TEST_SUITE_P(Buttons, MainMenuFreshInstall, ::testing::Range(0, 8),
                         [](const auto& p) { return "button_" + std::to_string(p.param); });

TEST_F(MainMenu, AnAnnouncedGameOpensBehindTheOverlayAfterItsNameAndAPause) {
  Open();
  Run("tap " + Button(2));
  const double tapped = world().time();
  ASSERT_TRUE(StepUntil([&] { return OverlayUp(); }, 5));
  // Times are met to within one and a half frames at 60 a second, since a change can be seen only
  // at the end of a step. For this game the overlay is due 1.9 s after the tap, the scene at 2.9 s
  // and the end of the cover at 4.9 s.
  EXPECT_NEAR(world().time() - tapped, 1.5 + 0.4, 1.5 / 60);
  const double covered = world().time();
  ASSERT_TRUE(StepUntil([&] { return Scene() == "1_Animals"; }, 5));
  EXPECT_NEAR(world().time() - covered, 1.0, 1.5 / 60);
  EXPECT_TRUE(OverlayUp());
  ASSERT_TRUE(StepUntil([&] { return !OverlayUp(); }, 5));
  EXPECT_NEAR(world().time() - covered, 3.0, 1.5 / 60);
  EXPECT_TRUE(world().FindPath("/In_1_Animals"));
}

// A stored pack opens as a built-in game does, whether its key was set
// already (the menu announces it) or not yet (the pack manager finds it).
class MainMenuStoredPack : public MainMenu, public ::testing::WithParamInterface<bool> {};

TEST_P(MainMenuStoredPack, AnnouncesTheGameAndOpensThePacksSceneUnderTheOverlay) {
  StorePack(1);
  if (GetParam()) Open({1});
  else Open();
  Run("tap " + Button(1));
  const double tapped = world().time();
  ASSERT_EQ(Scene(), "Main_Menu") << "opened in the tap's own frames";
  EXPECT_EQ(AnimOf(1), "play");
  EXPECT_EQ(audio().CountStarts("colors"), 1);
  EXPECT_TRUE(log.Contains("file exist"));
  EXPECT_TRUE(log.Contains("scene255= scenes/4_Colors.scene"));
  // Holds in both cases: where the key was not set, finding the stored pack has set it.
  EXPECT_EQ(prefs().GetInt("asset_1"), 1);
  EXPECT_FALSE(Shown("/Canvas/Download"));
  // Also stops if the scene changes, so a game that opens without its cover is caught by the next
  // line at once and not lost in a timeout.
  ASSERT_TRUE(StepUntil([&] { return OverlayUp() || Scene() != "Main_Menu"; }, 5));
  EXPECT_EQ(Scene(), "Main_Menu");  // the name was spoken in full
  EXPECT_NEAR(world().time() - tapped, 1.1 + 0.4, 1.5 / 60);
  const double covered = world().time();
  ASSERT_TRUE(StepUntil([&] { return Scene() == "4_Colors"; }, 5));
  EXPECT_NEAR(world().time() - covered, 1.0, 1.5 / 60);
  EXPECT_TRUE(world().FindPath("/From_4_Colors"));
  EXPECT_TRUE(OverlayUp());
  ASSERT_TRUE(StepUntil([&] { return !OverlayUp(); }, 5));
  EXPECT_NEAR(world().time() - covered, 3.0, 1.5 / 60);
  // The pack's scene is loaded once, though both the menu and the pack manager handle the tap.
  EXPECT_EQ(loaded, std::vector<std::string>{"4_Colors"});
}

INSTANTIATE_TEST_SUITE_P(Keys, MainMenuStoredPack, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "KeySet" : "KeyNotSetYet"; });

// The first opening, right after the download, is shown as a stored
// pack's is: the button plays, the name is spoken, and the scene comes in
// under the overlay.
TEST_F(MainMenu, APackJustDownloadedOpensAsAStoredOneDoes) {
  kudak::testing::LocalServer server;
  ASSERT_TRUE(server.running());
  test::ServePack(server, "4_Colors.pack", test::ScenePack("4_Colors", {"scenes/4_Colors.scene"}));
  // Replaces the closed address from SetUp, and must come before Open.
  PointPacksAt(server.Url("/packs"));
  Open();
  Run("tap " + Button(1));
  EXPECT_EQ(audio().CountStarts("colors"), 0) << "a missing pack's tap only downloads";
  ASSERT_TRUE(Shown("/Canvas/Download"));
  // The panel closing marks the end of the download. The time allowed is long because the bytes
  // come over a real connection; the checks on timing start from this moment and not from the tap.
  ASSERT_TRUE(StepUntil([&] { return !Shown("/Canvas/Download") || Scene() != "Main_Menu"; }, 30));
  const double arrived = world().time();
  ASSERT_EQ(Scene(), "Main_Menu") << "the scene waits for the name and the cover";
  EXPECT_EQ(prefs().GetInt("asset_1"), 1);
  EXPECT_EQ(AnimOf(1), "play");
  EXPECT_EQ(audio().CountStarts("colors"), 1);
  ASSERT_TRUE(StepUntil([&] { return OverlayUp() || Scene() != "Main_Menu"; }, 5));
  EXPECT_EQ(Scene(), "Main_Menu");
  EXPECT_NEAR(world().time() - arrived, 1.1 + 0.4, 1.5 / 60);
  const double covered = world().time();
  ASSERT_TRUE(StepUntil([&] { return Scene() == "4_Colors"; }, 5));
  EXPECT_NEAR(world().time() - covered, 1.0, 1.5 / 60);
  EXPECT_TRUE(world().FindPath("/From_4_Colors"));
  ASSERT_TRUE(StepUntil([&] { return !OverlayUp(); }, 5));
  EXPECT_NEAR(world().time() - covered, 3.0, 1.5 / 60);
  EXPECT_EQ(loaded, std::vector<std::string>{"4_Colors"});
  app().Shutdown();  // the app's idle connections go first, so the server stops at once
}

// Taps that come while a game opens. Button 1's pack is stored and its key
// set; button 4's pack is missing.
struct Taps {
  const char* name;
  std::vector<int> buttons;  // the first one's game opens
  bool sameFrame;            // two fingers lifted together
};
// GoogleTest finds this by its name and argument type and prints the case's name with a failure;
// otherwise it would print the struct's raw bytes.
void PrintTo(const Taps& c, std::ostream* os) { *os << c.name; }

class MainMenuTaps : public MainMenu, public ::testing::WithParamInterface<Taps> {};

// The first tap claims the menu until its game opens. Later ones must not speak a name, ask for a
// pack or load a scene, whichever kind of game they are for.
TEST_P(MainMenuTaps, OnlyTheFirstGameOpensAndOnlyOnce) {
  const Taps& c = GetParam();
  StorePack(1);
  Open({1});
  if (c.sameFrame) {
    // Calls the handlers directly with no step between them, so the second runs before a frame
    // could have changed anything. The claim has to be made inside the first handler itself.
    for (int b : c.buttons) menu().ButtonAt(b)->onClick.Invoke();
    world().Step();
  } else {
    for (int b : c.buttons) {
      // The buttons are gone once another scene is active, so tapping on would fail for the wrong
      // reason.
      if (Scene() != "Main_Menu") break;
      Run("tap " + Button(b));
      // The shortest name among the first buttons tapped this way lasts 1.1 s, so the second tap
      // lands while it is still being spoken.
      world().Advance(0.3);  // still announcing
    }
  }
  const int first = c.buttons.front();
  const std::string scene = MainMenuController::SceneOf(first);
  ASSERT_TRUE(StepUntil([&] { return Scene() == scene; }, 5));
  // Long enough for the cover to lift and for a second game, had one been queued, to show up in
  // `loaded`.
  world().Advance(5);
  EXPECT_EQ(loaded, std::vector<std::string>{scene});
  // With the same button twice, as in {2, 2}, the loop checks it twice and still expects one
  // start. For two different buttons the later one expects none.
  for (int b : c.buttons) EXPECT_EQ(audio().CountStarts(kVoices[b].clip), b == first ? 1 : 0) << b;
  EXPECT_EQ(log.Count("scene255= "), first == 1 ? 1u : 0u);
  EXPECT_FALSE(log.Contains("file dont exist"));
  EXPECT_FALSE(OverlayUp());
}

INSTANTIATE_TEST_SUITE_P(Cases, MainMenuTaps,
                         ::testing::Values(Taps{"AnimalsTwice", {2, 2}, false},
                                           Taps{"AnimalsThenClassicWorld", {2, 7}, false},
                                           Taps{"StoredPackTwice", {1, 1}, false},
                                           Taps{"StoredPackThenAnimals", {1, 2}, false},
                                           Taps{"AnimalsThenStoredPack", {2, 1}, false},
                                           Taps{"AnimalsThenMissingPack", {2, 4}, false},
                                           Taps{"TwoFingersOnTwoGames", {7, 2}, true},
                                           Taps{"TwoFingersOnOneStoredPack", {1, 1}, true}),
                         [](const auto& param) { return std::string(param.param.name); });

// An opening game blocks further taps, as the MainMenuTaps cases show. This checks that the block
// is lifted when the scene fails to load, since no new scene comes to replace the menu.
TEST_F(MainMenu, AGameWhoseSceneDoesNotOpenLeavesTheOtherButtonsWorking) {
  // The key says present, but neither the pack nor a scene of that name
  // exists: the cover comes and goes over the menu.
  Open({5});
  Run("tap " + Button(5));
  ASSERT_TRUE(StepUntil([&] { return OverlayUp(); }, 5));
  ASSERT_TRUE(StepUntil([&] { return !OverlayUp(); }, 5));
  EXPECT_EQ(Scene(), "Main_Menu");
  Run("key escape");  // the download panel the pack manager opened
  Run("tap " + Button(2));
  ASSERT_TRUE(StepUntil([&] { return Scene() == "1_Animals"; }, 5));
}

// A download that failed (no pack server): the panel says so, and both the
// back key and its close button lead back to the menu.
class MainMenuFailedDownload : public MainMenu, public ::testing::WithParamInterface<const char*> {};

TEST_P(MainMenuFailedDownload, SaysSoAndLeadsBackToTheMenu) {
  Open();
  Run("tap " + Button(1));
  ASSERT_TRUE(Shown("/Canvas/Download"));
  // The failure is reported some frames after the tap, once the refused connection comes back, so
  // the panel is first seen without it.
  ASSERT_TRUE(StepUntil([&] { return Shown("/Canvas/Download/Failed"); }, 10));
  EXPECT_EQ(world().FindPath("/Canvas/Download/Size")->GetComponent<Text>()->text, "please check your internet");
  EXPECT_TRUE(packs().waitforInternet);
  // The parameter is the whole command, so both ways out must leave the same state behind.
  Run(GetParam());
  EXPECT_FALSE(Shown("/Canvas/Download"));
  EXPECT_FALSE(Shown("/Canvas/Exit"));
  EXPECT_FALSE(packs().waitforInternet);
  // The menu as before: the back key asks before leaving, games open.
  Run("key escape");
  EXPECT_TRUE(Shown("/Canvas/Exit"));
  Run("key escape");
  EXPECT_FALSE(Shown("/Canvas/Exit"));
  // A second try must open the panel afresh, with the failure notice from the first one hidden
  // again.
  Run("tap " + Button(1));
  EXPECT_TRUE(Shown("/Canvas/Download"));
  EXPECT_FALSE(Shown("/Canvas/Download/Failed"));
}

INSTANTIATE_TEST_SUITE_P(WaysOut, MainMenuFailedDownload,
                         ::testing::Values("key escape", "tap @/Canvas/Download/Close"),
                         [](const auto& param) { return std::string(param.param).starts_with("key") ? "BackKey" : "CloseButton"; });

// Starts with both the file and its key in place, as on a device that had the pack before the
// update. The clean-up must remove the two before the button can be tapped; a key left behind
// would have the name announced for a pack that is gone.
TEST_F(MainMenu, OnTheFirstStartAfterAnUpdateAPackTheCleanUpRemovesIsNotAnnounced) {
  const std::string stored = StorePack(1);
  Open({1}, /*cleanedUp=*/false);  // the app's version is above 3.7
  EXPECT_FALSE(Files::Exists(stored));
  EXPECT_EQ(prefs().GetInt("asset_1"), 0);
  Run("tap " + Button(1));
  EXPECT_EQ(audio().CountStarts("colors"), 0);
  EXPECT_EQ(AnimOf(1), "");
  EXPECT_TRUE(log.Contains("file dont exist"));
  EXPECT_TRUE(Shown("/Canvas/Download"));
}

// The key alone decides whether the menu announces, while the pack manager looks for the file.
// Here they disagree, and the game still opens because a scene called 2_Shapes was added in SetUp,
// as its In_ root shows.
TEST_F(MainMenu, AKeyWithoutItsPackStillAnnouncesAndOpensTheGameByName) {
  // The menu's handler runs in full: the pack manager finds no file and no
  // server, so nothing else leaves the menu first.
  Open({4});
  Run("tap " + Button(4));
  const double tapped = world().time();
  EXPECT_EQ(AnimOf(4), "play");
  EXPECT_EQ(audio().CountStarts("shapes"), 1);
  EXPECT_TRUE(log.Contains("file dont exist"));
  EXPECT_EQ(packs().witchfile, 4);
  ASSERT_TRUE(StepUntil([&] { return OverlayUp(); }, 5));
  EXPECT_NEAR(world().time() - tapped, 0.9 + 0.4, 1.5 / 60);
  ASSERT_TRUE(StepUntil([&] { return Scene() == "2_Shapes"; }, 5));
  EXPECT_TRUE(world().FindPath("/In_2_Shapes"));
}

TEST_F(MainMenu, KeysOfOtherButtonsChangeNothingForATap) {
  Open({0, 2, 3, 5, 6});  // every key but the tapped button's
  Run("tap " + Button(1));
  EXPECT_EQ(audio().CountStarts("colors"), 0);
  EXPECT_TRUE(log.Contains("file dont exist"));
  EXPECT_EQ(packs().witchfile, 1);
}

TEST_F(MainMenu, TheBackKeyWalksBackThroughThePanels) {
  Open();
  // Counted after opening, so that clicks played before are left out and the next check sees the
  // key's own click.
  const int clicks = audio().CountStarts("click");
  Run("key escape");
  EXPECT_TRUE(Shown("/Canvas/Exit"));
  EXPECT_EQ(audio().CountStarts("click"), clicks + 1);
  Run("key escape");
  EXPECT_FALSE(Shown("/Canvas/Exit"));
  Run("key escape");
  EXPECT_TRUE(Shown("/Canvas/Exit"));
  Run("key escape");

  Run("tap @/Canvas/SettingsButton");
  EXPECT_TRUE(Shown("/Canvas/Settings"));
  // One press closes one panel: Settings goes and the exit question doesn't come up until the next
  // press.
  Run("key escape");
  EXPECT_FALSE(Shown("/Canvas/Settings"));
  EXPECT_FALSE(Shown("/Canvas/Exit"));
  Run("key escape");
  EXPECT_TRUE(Shown("/Canvas/Exit"));
  Run("key escape");

  // With the flag off the key neither opens the question nor quits.
  menu().canPressBackButton = false;
  Run("key escape");
  EXPECT_FALSE(Shown("/Canvas/Exit"));
  EXPECT_FALSE(world().System<Application>().quitRequested());
}

TEST_F(MainMenu, ExitPanelYesQuitsAndNoGoesBackToTheMenu) {
  Open();
  Run("key escape");
  Run("tap @/Canvas/Exit/No");
  EXPECT_FALSE(Shown("/Canvas/Exit"));
  EXPECT_FALSE(world().System<Application>().quitRequested());
  Run("tap @/Canvas/ExitButton");  // opened again: its answers are not added twice
  EXPECT_TRUE(Shown("/Canvas/Exit"));
  // Opening the panel adds the answers' handlers, so after the second opening each button must
  // still hold one and not two.
  EXPECT_EQ(menu().exitPanel_NoButton->onClick.Count(), 1u);
  EXPECT_EQ(menu().exitPanel_YesButton->onClick.Count(), 1u);
  Run("tap @/Canvas/Exit/Yes");
  EXPECT_TRUE(world().System<Application>().quitRequested());
}

TEST_F(MainMenu, SwitchesOpenInTheStoredStates) {
  SaveSettings(false, true);
  Open();
  Run("tap @/Canvas/SettingsButton");
  // Gives the knobs time to reach their places before the positions are compared.
  world().Advance(0.5);
  EXPECT_FALSE(Effects().isOn);
  EXPECT_TRUE(Music().isOn);
  // Frame 240 wide, knob 100, inset 8: the knob travels between -62 and 62.
  EXPECT_FLOAT_EQ(Effects().onPosX, 62);
  // Half the free width less the inset: (240 - 100) / 2 - 8 = 62, with the sign giving the side.
  // On is to the right.
  EXPECT_FLOAT_EQ(Effects().offPosX, -62);
  EXPECT_FLOAT_EQ(Effects().handle->localPosition().x, -62);
  EXPECT_FLOAT_EQ(Music().handle->localPosition().x, 62);
  EXPECT_EQ(Effects().toggleBgImage->color, Effects().offColorBg);
  EXPECT_EQ(Music().toggleBgImage->color, Music().onColorBg);
  EXPECT_FALSE(Shown("/Canvas/Settings/Effects/OnIcon"));
  EXPECT_TRUE(Shown("/Canvas/Settings/Effects/OffIcon"));
  EXPECT_TRUE(Shown("/Canvas/Settings/Music/OnIcon"));
  EXPECT_FALSE(Shown("/Canvas/Settings/Music/OffIcon"));
}

TEST_F(MainMenu, TheMusicSwitchSavesAtOnceAndStopsAndStartsTheMusic) {
  Open();
  EXPECT_TRUE(audio().IsClipPlaying("menu_loop"));
  Run("tap @/Canvas/SettingsButton");
  Run("tap @/Canvas/Settings/Music/Frame");
  EXPECT_FALSE(Music().isOn);
  // Read straight after the tap with no time allowed, so the save and the music's stop can't be
  // waiting for the knob, which is checked half a second later.
  EXPECT_FALSE(SavedOnDisk().isBGMusicOn);
  // Both settings share one file, so changing one must write the other back unchanged.
  EXPECT_TRUE(SavedOnDisk().isMusicSFXOn);
  EXPECT_FALSE(audio().IsClipPlaying("menu_loop"));
  world().Advance(0.5);
  EXPECT_FLOAT_EQ(Music().handle->localPosition().x, -62);
  EXPECT_EQ(Music().toggleBgImage->color, Music().offColorBg);

  Run("tap @/Canvas/Settings/Music/Frame");
  EXPECT_TRUE(Music().isOn);
  EXPECT_TRUE(SavedOnDisk().isBGMusicOn);
  EXPECT_TRUE(audio().IsClipPlaying("menu_loop"));
  world().Advance(0.5);
  EXPECT_FLOAT_EQ(Music().handle->localPosition().x, 62);
  EXPECT_EQ(Music().toggleBgImage->color, Music().onColorBg);
}

TEST_F(MainMenu, TurningEffectsOffIsSilentAndTurningThemOnClicks) {
  Open();
  Run("tap @/Canvas/SettingsButton");
  // Taken after the settings panel is open, so a click from opening it isn't counted.
  const int clicks = audio().CountStarts("click");
  Run("tap @/Canvas/Settings/Effects/Frame");
  EXPECT_FALSE(Effects().isOn);
  EXPECT_FALSE(GameController::Instance->GetSFXMusic());
  EXPECT_FALSE(SavedOnDisk().isMusicSFXOn);
  EXPECT_EQ(audio().CountStarts("click"), clicks);
  Run("tap @/Canvas/Settings/Effects/Frame");
  EXPECT_TRUE(Effects().isOn);
  EXPECT_TRUE(SavedOnDisk().isMusicSFXOn);
  // The new state applies before the click is played: turning off makes no sound, and turning on
  // makes one.
  EXPECT_EQ(audio().CountStarts("click"), clicks + 1);
}

TEST_F(MainMenu, ADisabledSwitchIgnoresTapsAndLooksOff) {
  Open();
  Run("tap @/Canvas/SettingsButton");
  ASSERT_TRUE(Effects().isOn);
  // Disabling changes the look and not the value: isOn stays true and the saved setting stays on,
  // while the colour and icons show the switch as off.
  Effects().isEnable = false;
  const int clicks = audio().CountStarts("click");
  Run("tap @/Canvas/Settings/Effects/Frame");
  world().Advance(0.5);
  EXPECT_TRUE(Effects().isOn);
  EXPECT_FALSE(Effects().switching);
  EXPECT_TRUE(SavedOnDisk().isMusicSFXOn);
  EXPECT_EQ(audio().CountStarts("click"), clicks);
  EXPECT_EQ(Effects().toggleBgImage->color, Effects().NoEnableBg);
  EXPECT_FALSE(Shown("/Canvas/Settings/Effects/OnIcon"));
  EXPECT_TRUE(Shown("/Canvas/Settings/Effects/OffIcon"));
  // Calls the method directly, past the tap, to check that it refuses to start by itself while the
  // switch is disabled.
  Effects().Switching();
  EXPECT_FALSE(Effects().switching);
}

// The gift's button speaks Persian like the rest of the menu: in a
// right-to-left field, which shapes its logical-order text.
TEST_F(MainMenu, TheGiftsLabelIsPersianInARightToLeftField) {
  // Points the packs, the probe and the time service at a port where nothing listens, so the label
  // is checked without a network. This replaces the file SetUp wrote and must come before Open.
  const std::string closed = "http://127.0.0.1:" + std::to_string(kudak::testing::ClosedPort());
  ASSERT_TRUE(Files::WriteAtomic(dataDir() + "/services.json", R"({"packServer": ")" + closed + R"(/packs", "probeUrl": ")" +
                                                                   closed + R"(/probe", "timeService": ")" + closed + R"("})"));
  Open();
  auto* reward = world().FindComponent<DailyReward>();
  ASSERT_TRUE(reward && reward->timeLabel);
  const Text& label = *reward->timeLabel.Get();
  // The label starts empty and is filled some time after the menu opens.
  ASSERT_TRUE(StepUntil([&] { return !label.text.empty(); }, 5));
  EXPECT_TRUE(label.rtl);
  EXPECT_EQ(label.text, "جایزه را بگیر");
  // Works byte by byte: in the default C locale the bytes of UTF-8 Persian don't count as letters,
  // so only a Latin letter would fail. The cast is needed because isalpha is undefined for
  // negative values, which those bytes are where char is signed.
  EXPECT_TRUE(std::none_of(label.text.begin(), label.text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
      << label.text;
}

}  // namespace
}  // namespace kudak
