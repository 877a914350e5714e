#include "shell/main_menu_controller.h"

#include "shell/way_on.h"

#include "content/asset_bundle_manager.h"

#include "platform/core/application.h"
#include "platform/io/prefs.h"
#include "platform/scene/scene_manager.h"
#include "platform/anim/skeletal_animation.h"
#include "platform/core/world.h"
#include "kit/audio_controller.h"
#include "kit/game_controller.h"
#include "shell/loading_screen.h"

namespace kudak {
namespace {
// A menu button, the scene it opens and the pack number handed to the pack
// manager (-1: the game is built in). An app pack is a game the desktop
// holds built in and the browser build fetches: the menu adds it to the
// pack manager's table.
struct MenuGame {
  int button;
  const char* scene;
  int pack;
  bool appPack;
};
// From the games' manifests.
constexpr MenuGame kGames[] = {
#include "shell/menu_games.inc"
};

const MenuGame* GameOn(int button) {
  for (const MenuGame& g : kGames)
    if (g.button == button) return &g;
  return nullptr;
}
}  // namespace

bool MainMenuController::IsPackButton(int i) const {
  const MenuGame* g = GameOn(i);
  return g && g->pack >= 0 && (!g->appPack || appPack_[static_cast<size_t>(i)]);
}
int MainMenuController::PackOn(int button) const { return IsPackButton(button) ? GameOn(button)->pack : -1; }
// The button whose game is pack `pack` of the menu's table, or -1.
int MainMenuController::ButtonOfPack(int pack) const {
  for (const MenuGame& g : kGames)
    if (pack >= 0 && g.pack == pack && IsPackButton(g.button)) return g.button;
  return -1;
}

const char* MainMenuController::SceneOf(int i) {
  const MenuGame* g = GameOn(i);
  return g ? g->scene : "";
}

// Precondition: i is 0..7. It returns a reference to the member itself, not a copy.
Ref<Button>& MainMenuController::ButtonAt(int i) {
  std::array<Ref<Button>*, 8> b = {&button_0, &button_1, &button_2, &button_3,
                                   &button_4, &button_5, &button_6, &button_7};
  return *b[static_cast<size_t>(i)];
}

AudioClip& MainMenuController::AudioAt(int i) {
  std::array<AudioClip*, 8> a = {&button_0_Audio, &button_1_Audio, &button_2_Audio, &button_3_Audio,
                                 &button_4_Audio, &button_5_Audio, &button_6_Audio, &button_7_Audio};
  return *a[static_cast<size_t>(i)];
}

// canPressBackButton is not declared in this class; it comes from a base class.
void MainMenuController::Fields(FieldVisitor& v) {
  v.Required("button_0", button_0);
  v.Required("button_1", button_1);
  v.Required("button_2", button_2);
  v.Required("button_3", button_3);
  v.Required("button_4", button_4);
  v.Required("button_5", button_5);
  v.Required("button_6", button_6);
  v.Required("button_7", button_7);
  v("button_0_Audio", button_0_Audio);
  v("button_1_Audio", button_1_Audio);
  v("button_2_Audio", button_2_Audio);
  v("button_3_Audio", button_3_Audio);
  v("button_4_Audio", button_4_Audio);
  v("button_5_Audio", button_5_Audio);
  v("button_6_Audio", button_6_Audio);
  v("button_7_Audio", button_7_Audio);
  v("settingsPanel", settingsPanel);
  v("exitPanel", exitPanel);
  v("sfxToggleButton", sfxToggleButton);
  v("bgxToggleButton", bgxToggleButton);
  v("exitPanel_YesButton", exitPanel_YesButton);
  v("exitPanel_NoButton", exitPanel_NoButton);
  v("canPressBackButton", canPressBackButton);
}

void MainMenuController::Methods(MethodVisitor& m) {
  m("OpenSettingsPanel", [this] { OpenSettingsPanel(); });
  m("HideSettingsPanel", [this] { HideSettingsPanel(); });
  m("OpenExitPanel", [this] { OpenExitPanel(); });
  m("HideExitPanel", [this] { HideExitPanel(); });
  m("BackButton", [this] { BackButton(); });
  m("PlayClickSound", [this] { PlayClickSound(); });
  m("HideDownloadPanel", [this] { HideDownloadPanel(); });
}

// The first controller to wake keeps Instance; a later one leaves it alone while it still refers
// to something.
void MainMenuController::Awake() {
  SceneController::Awake();
  if (!Instance) Instance = this;
}

void MainMenuController::Start() {
  if (Object* p = settingsPanel.Get()) p->SetActive(false);
  if (Object* p = exitPanel.Get()) p->SetActive(false);
  if (AudioController* audio = AudioController::instance.Get()) audio->PlayBGMusic(0);
  onBackButton = [this] { OpenExitPanel(); };
  if (AssetBundleManager* packs = PackManager()) {
    // A game the app would hold itself comes as a pack only where the
    // app's content has not its scene (a pack of it may be loaded already).
    const auto& scenes = world().System<SceneManager>();
    for (const MenuGame& g : kGames) {
      if (!g.appPack || g.button < 0 || g.button >= 8) continue;
      const auto held = AssetBundleManager::appPacks.find(g.scene);
      if (scenes.Exists(g.scene) && (held == AssetBundleManager::appPacks.end() || !held->second)) continue;
      appPack_[static_cast<size_t>(g.button)] = true;
      packs->AddAppPack(g.pack, g.scene);
    }
    // Its start-up clean-up may clear pack keys: it runs before they are read.
    packs->StartUp();
    packReady_ += packs->sceneReady.Add([this](int i, const std::string& path) { OnPackSceneReady(i, path); });
    packs->onDownloadPanel = [this](bool shown) {
      if (shown) onBackButton = [this] { HideDownloadPanel(); };
      else onBackButton = [this] { OpenExitPanel(); };
    };
  }
  auto& prefs = world().System<Prefs>();
  for (int i = 0; i < 8; ++i)
    if (IsPackButton(i) && prefs.GetInt(AssetBundleManager::PackKey(PackOn(i))) == 1)
      SetButton(ButtonAt(i), SceneOf(i), i, AudioAt(i));
  for (int i = 0; i < 8; ++i)
    if (GameOn(i) && !IsPackButton(i)) SetButton(ButtonAt(i), SceneOf(i), i, AudioAt(i));
  for (int i = 0; i < 8; ++i)
    if (Button* b = ButtonAt(i).Get()) CheckWayOn(*b, "Main_Menu", std::string("button of ") + SceneOf(i));
  // Added after the menu's own handlers, so it is never removed by them. A
  // button whose key is set has already asked the pack manager as its game
  // began to open; a tap during another game's opening is ignored.
  for (int i = 0; i < 8; ++i) {
    if (Button* b = IsPackButton(i) ? ButtonAt(i).Get() : nullptr) {
      b->onClick.Add([this, i] {
        if (opening_.button) return;
        if (AssetBundleManager* packs = PackManager()) packs->playGamePressed(PackOn(i));
      });
    }
  }
}

void MainMenuController::SetButton(Ref<Button> button, const std::string& sceneName, int buttonID,
                                   AudioClip audio) {
  Button* b = button.Get();
  if (!b) return;
  b->onClick.RemoveAll();
  b->onClick.Add([this, button, sceneName, buttonID, audio] {
    if (!BeginOpening(button, sceneName)) return;
    // The pack manager, asked first, may report its stored scene ready at
    // once: the announcement then opens that scene instead of the name.
    if (IsPackButton(buttonID) && ButtonAt(buttonID) == button)
      if (AssetBundleManager* packs = PackManager()) packs->playGamePressed(PackOn(buttonID));
    StartSequence(OpenGame_Co(button, audio));
  });
}

AssetBundleManager* MainMenuController::PackManager() { return object().GetComponent<AssetBundleManager>(); }

Ref<Button> MainMenuController::PackButton(int pack) {
  const int button = ButtonOfPack(pack);
  return button >= 0 ? ButtonAt(button) : Ref<Button>();
}

bool MainMenuController::BeginOpening(Ref<Button> button, const std::string& scene) {
  if (opening_.button) return false;
  opening_ = {button, scene};
  return true;
}

Sequence MainMenuController::OpenGame_Co(Ref<Button> button, AudioClip audio) {
  // Named, not a temporary of the co_await (sequence.h).
  Action open = [this] { LoadingScreen::LoadSceneCovered(opening_.scene, 0); };
  Sequence announce = AnimateButtonThenInvoke(button, audio, open);
  co_await announce;
  // Still here once the cover has gone: the scene did not open (the loader
  // said why). The child may choose again.
  co_await NextFrame();
  co_await Until([] {
    LoadingScreen* cover = LoadingScreen::instance.Get();
    Object* root = cover ? cover->overlayRoot.Get() : nullptr;
    return !root || !root->activeInHierarchy();
  });
  opening_ = {};
}

void MainMenuController::OnPackSceneReady(int i, const std::string& scenePath) {
  Ref<Button> button = PackButton(i);
  if (opening_.button) {
    // The tap's own opening shows it; another game's opening wins.
    if (opening_.button == button) opening_.scene = scenePath;
    return;
  }
  if (!button) {
    LoadingScreen::LoadSceneCovered(scenePath, 0);
    return;
  }
  // A stored pack whose key was not set yet, or one just downloaded:
  // announced as a tap on its button is.
  BeginOpening(button, scenePath);
  StartSequence(OpenGame_Co(button, AudioAt(ButtonOfPack(i))));
}

// Waits for the clip's length plus 0.4 seconds, so a 1.5 second clip delays onComplete by about
// 1.9. Without a clip only the 0.4 remains. The length is waited out even when no AudioController
// is there to play it.
Sequence MainMenuController::AnimateButtonThenInvoke(Ref<Button> button, AudioClip audio, Action onComplete) {
  if (Button* b = button.Get())
    if (auto* anim = b->object().GetComponent<SkeletalAnimation>()) anim->SetAnimation(0, "play", false);
  if (audio) {
    if (AudioController* a = AudioController::instance.Get()) a->PlayOneShot(audio);
    co_await Wait(audio->length);
  }
  co_await Wait(0.4);
  Invoke(onComplete);
}

void MainMenuController::PlayClickSound() {
  if (AudioController* a = AudioController::instance.Get()) a->PlaySound(SoundType::Click);
}

void MainMenuController::OpenExitPanel() {
  PlayClickSound();
  if (Button* yes = exitPanel_YesButton.Get()) {
    // The handlers are set anew at each opening; without the removal they would pile up and one
    // tap would run several.
    yes->onClick.RemoveAll();
    yes->onClick.Add([this] { world().System<Application>().Quit(); });
  }
  if (Button* no = exitPanel_NoButton.Get()) {
    no->onClick.RemoveAll();
    no->onClick.Add([this] { HideExitPanel(); });
  }
  if (Object* p = exitPanel.Get()) p->SetActive(true);
  onBackButton = [this] { HideExitPanel(); };
}

void MainMenuController::HideExitPanel() {
  if (Object* p = exitPanel.Get()) p->SetActive(false);
  onBackButton = [this] { OpenExitPanel(); };
}

void MainMenuController::OpenSettingsPanel() {
  if (Object* p = settingsPanel.Get()) p->SetActive(true);
  // With no GameController both switches start as off. Their callbacks look it up again at each
  // change instead of keeping this pointer.
  GameController* settings = GameController::Instance.Get();
  if (ToggleController* t = sfxToggleButton.Get())
    t->Initialize(settings && settings->GetSFXMusic(), [](bool on) {
      if (GameController* s = GameController::Instance.Get()) s->SetSFXMusic(on);
    });
  if (ToggleController* t = bgxToggleButton.Get())
    t->Initialize(settings && settings->GetBGMusic(), [](bool on) {
      if (GameController* s = GameController::Instance.Get()) s->SetBGMusic(on);
    });
  onBackButton = [this] { HideSettingsPanel(); };
}

// Leaves onBackButton alone; the onDownloadPanel callback set in Start changes it when the panel
// is reported hidden.
void MainMenuController::HideDownloadPanel() {
  if (AssetBundleManager* packs = PackManager()) packs->CancelDownload();
}

void MainMenuController::HideSettingsPanel() {
  if (Object* p = settingsPanel.Get()) p->SetActive(false);
  onBackButton = [this] { OpenExitPanel(); };
}

}  // namespace kudak
