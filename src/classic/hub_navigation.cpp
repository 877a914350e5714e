/*
 * Turns a touch, a scene event or the Escape key into a scene change, a pack request or the end of
 * the app. Level buttons, progress loaders and the cloud button keep a handle to their running
 * sequence and ignore a new press until it ends. Level buttons stop the music before leaving and
 * then split on isMain: a pack goes through the AssetBundleManager, which reports a scene back,
 * while other scenes load with progress. The scroll position survives the switch in Prefs, written
 * after a touch and read again in Start.
 */
#include "classic/hub_navigation.h"

#include <charconv>

#include "classic/progress_load.h"
#include "content/asset_bundle_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/application.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/io/prefs.h"
#include "platform/scene/scene_manager.h"
#include "kit/audio_controller.h"

namespace kudak {

namespace {

void PlayOwnSound(Object& o) {
  if (auto* s = o.GetComponent<AudioSource>()) s->Play();
}

void StopMusic() {
  if (AudioController* a = AudioController::instance.Get()) a->StopBGAudio();
}

}  // namespace

// --- LevelLoaderp

int LevelLoaderp::PackIndexOf(const std::string& sceneIndex) {
  // The whole text must parse, so "7" gives 5, while "7a", an empty text or a number too big for
  // int gives -1. Small numbers also come out negative ("1" gives -1, "0" gives -2), which is why
  // OpenPack tests for below zero and not for -1 alone.
  int n = 0;
  const char* end = sceneIndex.data() + sceneIndex.size();
  auto [p, ec] = std::from_chars(sceneIndex.data(), end, n);
  if (ec != std::errc() || p != end || sceneIndex.empty()) return -1;
  return n - 2;
}

void LevelLoaderp::Fields(FieldVisitor& v) {
  v("sceneIndex", sceneIndex);
  v("isMain", isMain);
  v("isdakheli", isdakheli);
  v("myanim", myanim);
  v("animtime", animtime);
  v("valueOfBtn", valueOfBtn);
  v("m_string", m_string);
  v("scroll", scroll);
  v("loadingScreen", loadingScreen);
  v("slider", slider);
}

void LevelLoaderp::Methods(MethodVisitor& m) {
  m("LoadLevel", [this](const std::string& scene) { LoadLevel(scene); });
}

void LevelLoaderp::OnEnable() {
  touch_.Enable(*this, [this](Vec2) { Touched(); });
}

void LevelLoaderp::Start() {
  OnEnable();
  if (valueOfBtn != 5) return;
  float stored = world().System<Prefs>().GetFloat(kScrollKey);
  // Written as a negated range so that NaN, which fails both comparisons, is also reset to 0.
  if (!(stored >= 0 && stored <= 1)) {
    Log::Warning("classic: \"scrollbar\" holds " + std::to_string(stored) + "; the hub starts at its beginning");
    stored = 0;
  }
  if (Scrollbar* s = scroll.Get()) s->value = stored;
  AudioController* audio = AudioController::instance.Get();
  AudioSource* music = audio ? audio->bgAudioSource.Get() : nullptr;
  // Music already playing is left to run on, so it does not start over.
  if (audio && !(music && music->isPlaying())) audio->PlayBGMusic(0);
}

void LevelLoaderp::PlayPress() {
  if (!isMain) return;
  SkeletalAnimation* anim = myanim.Get();
  if (!anim) return;
  // The bounds test comes first, as valueOfBtn may lie outside m_string; such a button counts as
  // not played and gets "touch".
  const bool played = valueOfBtn >= 0 && valueOfBtn < static_cast<int>(m_string.size()) &&
                      world().System<Prefs>().GetInt(m_string[static_cast<size_t>(valueOfBtn)]) == 1;
  anim->SetAnimation(0, played ? "touch2" : "touch", false);
}

void LevelLoaderp::Touched() {
  // One press at a time: a second finger during the press changes nothing.
  if (press_.IsRunning()) return;
  PlayOwnSound(object());
  press_ = StartSequence(Press_Co());
}

void LevelLoaderp::OpenPack(const std::string& scene) {
  const int pack = PackIndexOf(scene);
  if (pack < 0) {
    Log::Warning("classic: pack button \"" + scene + "\" names no pack number");
    return;
  }
  Object* holder = world().Find("asset bundle manager");
  auto* manager = holder ? holder->GetComponent<AssetBundleManager>() : nullptr;
  if (!manager) {
    Log::Warning("classic: no \"asset bundle manager\" in this scene for pack " + std::to_string(pack));
    return;
  }
  // The manager only reports the scene; the hub opens it, without the
  // menu's cover, like its other scenes.
  packReady_.Clear();
  // The handler outlives this call and answers only for its own pack, since each report carries a
  // pack number.
  packReady_ += manager->sceneReady.Add([this, pack](int i, const std::string& ready) {
    if (i == pack) world().System<SceneManager>().LoadScene(ready);
  });
  // Asked for only after subscribing, so a report made during this very call is still heard.
  manager->playGamePressed(pack);
}

Sequence LevelLoaderp::Press_Co() {
  PlayPress();
  co_await Wait(animtime);
  // Read after the wait, so a bar moved during the animation is stored where it ended up.
  if (Scrollbar* s = scroll.Get()) world().System<Prefs>().SetFloat(kScrollKey, s->value);
  StopMusic();
  if (isMain) {
    OpenPack(sceneIndex);
    co_return;
  }
  co_await LoadWithProgress_Co(world(), sceneIndex, loadingScreen, slider);
}

void LevelLoaderp::LoadLevel(const std::string& scene) {
  // Shares press_ with Touched, so an event and a touch cannot both start a load.
  if (press_.IsRunning()) return;
  press_ = StartSequence(LoadLevel_Co(scene));
}

// The scene name is taken by value: the sequence goes on after LoadLevel returns, when the
// caller's string may be gone.
Sequence LevelLoaderp::LoadLevel_Co(std::string scene) {
  if (!isdakheli) {
    Log::Info("c");
    if (AudioController* a = AudioController::instance.Get()) a->UpdateBGAudio(true);
  }
  PlayPress();
  co_await Wait(animtime);
  StopMusic();
  if (isMain) {
    OpenPack(scene);
    co_return;
  }
  co_await LoadWithProgress_Co(world(), scene, loadingScreen, slider);
}

// --- LevelLoader

void LevelLoader::Fields(FieldVisitor& v) {
  v("loadingScreen", loadingScreen);
  v("slider", slider);
}

void LevelLoader::Methods(MethodVisitor& m) {
  m("LoadLevel", [this](const std::string& scene) { LoadLevel(scene); });
}

void LevelLoader::LoadLevel(const std::string& scene) {
  if (load_.IsRunning()) return;
  load_ = StartSequence(LoadWithProgress_Co(world(), scene, loadingScreen, slider));
}

// --- GoAnimLayoutMain

void GoAnimLayoutMain::Fields(FieldVisitor& v) {
  v("SceneName", SceneName);
  v("CloudSound", CloudSound);
  v("button", button);
  v("skeleUnit", skeleUnit);
}

void GoAnimLayoutMain::OnEnable() {
  touch_.Enable(*this, [this](Vec2) { Touched(); });
}

void GoAnimLayoutMain::Touched() {
  // GoAnimMain makes the same test, but without this one a second touch would still replay the
  // button and character animations.
  if (cloud_.IsRunning()) return;
  GoAnimMain();
  if (SkeletalAnimation* b = button.Get()) b->SetAnimation(0, "touch", false);
  StartSequence(Characters_Co());
}

Sequence GoAnimLayoutMain::Characters_Co() {
  co_await Wait(0.5);
  if (SkeletalAnimation* s = skeleUnit.Get()) s->SetAnimation(0, "omadan", false);
  if (SkeletalAnimation* b = button.Get()) b->SetAnimation(0, "play2", false);
}

void GoAnimLayoutMain::GoAnimMain() {
  if (cloud_.IsRunning()) return;
  cloud_ = StartSequence(Cloud_Co());
}

Sequence GoAnimLayoutMain::Cloud_Co() {
  if (Object* c = CloudSound.Get()) PlayOwnSound(*c);
  co_await Wait(2.08);
  world().System<SceneManager>().LoadScene(std::to_string(SceneName));
}

// --- golayout

void golayout::Methods(MethodVisitor& m) {
  m("go2LevelAsync", [this](const std::string& name) { go2LevelAsync(name); });
}

void golayout::go2LevelAsync(const std::string& name) { world().System<SceneManager>().LoadScene(name); }

// --- backformain

void backformain::Update() {
  if (!world().System<Input>().GetKeyDown(Key::Escape)) return;
  // armed_ holds for 3 s after a press: Escape at 0 s and 2 s quits, while at 0 s and 4 s the
  // second press only shows the notice again.
  if (armed_) {
    world().System<Application>().Quit();
    return;
  }
  armed_ = true;
  if (Object* q = quitobject.Get()) q->SetActive(true);
  notice_.Stop();
  notice_ = StartSequence(Notice_Co());
}

Sequence backformain::Notice_Co() {
  co_await Wait(3);
  armed_ = false;
  if (Object* q = quitobject.Get()) q->SetActive(false);
}

}  // namespace kudak
