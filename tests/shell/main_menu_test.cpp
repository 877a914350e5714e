#include "shell/main_menu_controller.h"

#include <gtest/gtest.h>

#include "content/asset_bundle_manager.h"
#include "local_server.h"
#include "platform/core/application.h"
#include "platform/audio/audio.h"
#include "platform/io/files.h"
#include "platform/io/prefs.h"
#include "platform/anim/skeletal_animation.h"
#include "shell/game_controller.h"
#include "shell/loading_screen.h"
#include "shell/saved_data.h"
#include "shell/toggle_controller.h"
#include "support/game_test.h"
#include "support/test_packs.h"
#include "support/wav.h"

namespace kudak {
namespace {

// The persistent services the intro scene holds.
const char* kServices = R"({"objects": [
  {"name": "GameController", "components": [{"type": "GameController"}]},
  {"name": "AudioController", "components": [{"type": "AudioController",
      "bgMusics": ["music/menu_loop.wav"],
      "sfxMusics": ["sounds/click.wav", "sounds/right.wav", "sounds/wrong.wav", "sounds/win.wav"],
      "bgAudioSource": "/AudioController/Music", "sfxSource_1": "/AudioController/Effects1",
      "sfxSource_2": "/AudioController/Effects2", "loopSoundAudioSource": "/AudioController/Loop"}],
   "children": [{"name": "Music", "components": [{"type": "AudioSource", "loop": true}]},
                {"name": "Effects1", "components": [{"type": "AudioSource"}]},
                {"name": "Effects2", "components": [{"type": "AudioSource"}]},
                {"name": "Loop", "components": [{"type": "AudioSource", "loop": true}]}]},
  {"name": "LoadingScreen", "components": [{"type": "LoadingScreen", "overlayRoot": "/LoadingScreen/Overlay"}],
   "children": [{"name": "Overlay", "components": [{"type": "Canvas", "sortingOrder": 100}]}]}]})";

// Each button's spoken name (as the menu scene names it) and its length.
struct Voice {
  const char* clip;
  double seconds;
};
const Voice kVoices[8] = {{"alphabet", 1.0}, {"colors", 1.1}, {"animals", 1.5}, {"fruit_stall", 1.2},
                          {"shapes", 0.9},   {"clock", 0.8},  {"numbers", 1.3}, {"classic_world", 1.6}};

std::string Button(int i) { return "@MainMenuController.button_" + std::to_string(i); }

class MainMenu : public test::GameTest {
 protected:
  void SetUp() override {
    for (const Voice& v : kVoices)
      ASSERT_TRUE(test::WriteWav(assetDir() + "/voices/menu/" + v.clip + ".wav", v.seconds));
    for (const char* c : {"sounds/click.wav", "sounds/right.wav", "sounds/wrong.wav", "sounds/win.wav"})
      ASSERT_TRUE(test::WriteWav(assetDir() + "/" + c, 0.2));
    ASSERT_TRUE(test::WriteWav(assetDir() + "/music/menu_loop.wav", 20));
    auto menu = Files::ReadText(std::string(KUDAK_SOURCE_DIR) + "/assets/scenes/Main_Menu.scene");
    ASSERT_TRUE(menu);
    AddScene("Services", kServices);
    AddScene("Main_Menu", *menu);
    for (const char* game : {"1_Animals", "main", "2_Shapes"})
      AddScene(game, std::string(R"({"objects": [{"name": "In_)") + game + R"("}]})");
    // No pack server unless a test starts one.
    PointPacksAt("http://127.0.0.1:" + std::to_string(kudak::testing::ClosedPort()) + "/packs");
  }
  void PointPacksAt(const std::string& packServer) {
    ASSERT_TRUE(Files::WriteAtomic(dataDir() + "/services.json", R"({"packServer": ")" + packServer + R"("})"));
  }
  void SaveSettings(bool effects, bool music) {
    SavedData d;
    d.isMusicSFXOn = effects;
    d.isBGMusicOn = music;
    ASSERT_TRUE(Files::WriteAtomic(dataDir() + "/SavedData.dat", EncodeSavedData(d)));
  }
  // The services start, then the menu; `keys` are the pack keys set by now.
  void Open(std::initializer_list<int> keys = {}) {
    Boot("Services");
    world().Step();
    prefs().SetInt("updated", 1);  // past the version clean-up
    for (int k : keys) prefs().SetInt(AssetBundleManager::PackKey(k), 1);
    world().Scenes().LoadScene("Main_Menu");
    Run("until scene Main_Menu 1");
    world().Step();  // the menu's Start
  }

  MainMenuController& menu() { return *MainMenuController::Instance; }
  AssetBundleManager& packs() { return *world().FindComponent<AssetBundleManager>(); }
  Prefs& prefs() { return world().System<Prefs>(); }
  Audio& audio() { return world().System<Audio>(); }
  std::string Scene() { return world().Scenes().activeSceneName(); }
  bool Shown(const std::string& path) {
    Object* o = world().FindPath(path);
    return o && o->activeInHierarchy();
  }
  bool OverlayUp() { return Shown("/LoadingScreen/Overlay"); }
  std::string AnimOf(int i) {
    auto* anim = menu().ButtonAt(i)->object().GetComponent<SkeletalAnimation>();
    return anim ? anim->CurrentAnimationName(0) : "";
  }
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
  const bool builtIn = i == 2 || i == 7;
  Open();
  Run("tap " + Button(i));
  EXPECT_EQ(audio().CountStarts(kVoices[i].clip), builtIn ? 1 : 0);
  EXPECT_EQ(AnimOf(i), builtIn ? "play" : "");
  EXPECT_EQ(log.Contains("file dont exist"), !builtIn);
  EXPECT_EQ(Shown("/Canvas/Download"), !builtIn);
  EXPECT_EQ(packs().witchfile, builtIn ? 0 : i);
  world().Advance(2.5);
  EXPECT_EQ(OverlayUp(), builtIn);
  if (!builtIn) {
    EXPECT_EQ(Scene(), "Main_Menu");
  }
}

INSTANTIATE_TEST_SUITE_P(Buttons, MainMenuFreshInstall, ::testing::Range(0, 8),
                         [](const auto& p) { return "button_" + std::to_string(p.param); });

TEST_F(MainMenu, AnAnnouncedGameOpensBehindTheOverlayAfterItsNameAndAPause) {
  Open();
  Run("tap " + Button(2));
  const double tapped = world().time();
  ASSERT_TRUE(StepUntil([&] { return OverlayUp(); }, 5));
  EXPECT_NEAR(world().time() - tapped, 1.5 + 0.4, 1.5 / 60);
  const double covered = world().time();
  ASSERT_TRUE(StepUntil([&] { return Scene() == "1_Animals"; }, 5));
  EXPECT_NEAR(world().time() - covered, 1.0, 1.5 / 60);
  EXPECT_TRUE(OverlayUp());
  ASSERT_TRUE(StepUntil([&] { return !OverlayUp(); }, 5));
  EXPECT_NEAR(world().time() - covered, 3.0, 1.5 / 60);
  EXPECT_TRUE(world().FindPath("/In_1_Animals"));
}

TEST_F(MainMenu, WithItsKeySetAPackButtonAnnouncesAndThePackManagerOpensTheStoredPack) {
  ASSERT_TRUE(Files::MakeDirectories(dataDir() + "/packs"));
  ASSERT_TRUE(Files::WriteAtomic(dataDir() + "/packs/4_Colors", test::ScenePack("colors", {"scenes/4_Colors.scene"})));
  Open({1});
  Run("tap " + Button(1));
  EXPECT_EQ(audio().CountStarts("colors"), 1);
  EXPECT_TRUE(log.Contains("file exist"));
  EXPECT_TRUE(log.Contains("scene255= scenes/4_Colors.scene"));
  EXPECT_EQ(Scene(), "4_Colors");
  EXPECT_TRUE(world().FindPath("/From_4_Colors"));
}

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
  Run("key escape");
  EXPECT_FALSE(Shown("/Canvas/Settings"));
  EXPECT_FALSE(Shown("/Canvas/Exit"));
  Run("key escape");
  EXPECT_TRUE(Shown("/Canvas/Exit"));
  Run("key escape");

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
  EXPECT_EQ(menu().exitPanel_NoButton->onClick.Count(), 1u);
  EXPECT_EQ(menu().exitPanel_YesButton->onClick.Count(), 1u);
  Run("tap @/Canvas/Exit/Yes");
  EXPECT_TRUE(world().System<Application>().quitRequested());
}

TEST_F(MainMenu, SwitchesOpenInTheStoredStates) {
  SaveSettings(false, true);
  Open();
  Run("tap @/Canvas/SettingsButton");
  world().Advance(0.5);
  EXPECT_FALSE(Effects().isOn);
  EXPECT_TRUE(Music().isOn);
  // Frame 240 wide, knob 100, inset 8: the knob travels between -62 and 62.
  EXPECT_FLOAT_EQ(Effects().onPosX, 62);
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
  EXPECT_FALSE(SavedOnDisk().isBGMusicOn);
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
  const int clicks = audio().CountStarts("click");
  Run("tap @/Canvas/Settings/Effects/Frame");
  EXPECT_FALSE(Effects().isOn);
  EXPECT_FALSE(GameController::Instance->GetSFXMusic());
  EXPECT_FALSE(SavedOnDisk().isMusicSFXOn);
  EXPECT_EQ(audio().CountStarts("click"), clicks);
  Run("tap @/Canvas/Settings/Effects/Frame");
  EXPECT_TRUE(Effects().isOn);
  EXPECT_TRUE(SavedOnDisk().isMusicSFXOn);
  EXPECT_EQ(audio().CountStarts("click"), clicks + 1);
}

TEST_F(MainMenu, ADisabledSwitchIgnoresTapsAndLooksOff) {
  Open();
  Run("tap @/Canvas/SettingsButton");
  ASSERT_TRUE(Effects().isOn);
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
  Effects().Switching();
  EXPECT_FALSE(Effects().switching);
}

}  // namespace
}  // namespace kudak
