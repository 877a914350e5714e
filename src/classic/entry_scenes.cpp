/*
 * Runs the classic world's entry scenes as timed sequences that end in a scene switch. The
 * start-up fetches a clip length while its own wait runs, and leaves the parsed number in the
 * static `introToMain::newtime`. The video scene copies that number once in its Start, then runs
 * two timers against each other, and the first to finish loads the hub. The word intro plays a
 * fixed timeline that keeps its letters untouchable until their pictures have gone. The button
 * loaders hold a sequence handle so that repeated presses start one load at a time.
 */
#include "classic/show.h"
#include "classic/entry_scenes.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "classic/progress_load.h"
#include "platform/audio/audio_source.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/io/prefs.h"
#include "platform/io/settings.h"
#include "platform/physics/hit_area.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_manager.h"
#include "platform/video/video_player.h"

namespace kudak {

namespace {

constexpr const char* kHub = "main";
// Shared by both button loaders, in seconds between the press and the load.
constexpr double kButtonLoadDelay = 1.5;

}  // namespace

// --- introToMain

float introToMain::ParseClipTime(const std::string& body) {
  // Trims first, then demands that the number fill what is left: " 12.5\n" gives 12.5, while
  // "12.5s" gives 0 because `p` stops before `last`. An empty or blank body gives 0 too.
  const size_t from = body.find_first_not_of(" \t\r\n");
  if (from == std::string::npos) return 0;
  const size_t to = body.find_last_not_of(" \t\r\n") + 1;
  float t = 0;
  const char* first = body.data() + from;
  const char* last = body.data() + to;
  auto [p, ec] = std::from_chars(first, last, t);
  // from_chars also accepts "inf" and "nan", hence the finite check. Exactly 3600 still passes.
  if (ec != std::errc() || p != last || !std::isfinite(t) || t < 0 || t > 3600) return 0;
  return t;
}

void introToMain::Fields(FieldVisitor& v) {
  v("levelloader", levelloader);
  v("textFromWWW", textFromWWW);
}

void introToMain::Methods(MethodVisitor& m) {
  m("LoadScene", [this] { LoadScene(); });
  m("LoadScene2", [this] { LoadScene2(); });
  m("LoadScene3", [this] { LoadScene3(); });
}

void introToMain::OnEnable() {
  touch_.Enable(*this, [this](Vec2) { SetShown(levelloader, true); });
}

void introToMain::Start() {
  OnEnable();
  world().System<Prefs>().SetInt("Issayhello", 0);
  StartSequence(Start_Co());
}

Sequence introToMain::Start_Co() {
  // Read once, so the fetch and the length of the wait follow the same answer. The wait doesn't
  // depend on the fetch finishing.
  const bool online = world().System<Application>().internetReachable;
  if (online) StartSequence(Fetch_Co());
  co_await Wait(online ? 8.2 : 9.5);
  SetShown(levelloader, true);
}

Sequence introToMain::Fetch_Co() {
  request_ = world().System<Http>().Get(world().System<Settings>().clipTimeUrl);
  co_await request_;
  // On failure `newtime` is left untouched: 0 at first, or the value of an earlier fetch, since it
  // is static.
  if (request_.failed() || request_.status() != 200) {
    Log::Warning("classic: no clip time (" + (request_.failed() ? request_.error() : std::to_string(request_.status())) +
                 "); the intro keeps its shortest timings");
    request_.Release();
    co_return;
  }
  // The text is copied out before the request is released, and cut to 64 characters so a long
  // answer can't fill the field or the log.
  textFromWWW = request_.text().substr(0, 64);
  request_.Release();
  newtime = ParseClipTime(textFromWWW);
  if (newtime == 0) Log::Warning("classic: the clip time \"" + textFromWWW + "\" is not a number; read as 0");
}

void introToMain::LoadScene() { StartSequence(LoadAfter_Co(world(), kHub, 1.8)); }
void introToMain::LoadScene2() { StartSequence(LoadAfter_Co(world(), kHub, 5)); }
void introToMain::LoadScene3() { StartSequence(LoadAfter_Co(world(), kHub, 9.8)); }

// --- introAuto

void introAuto::Fields(FieldVisitor& v) {
  v("loadingScreen", loadingScreen);
  v("slider", slider);
}

Sequence introAuto::Load_Co() {
  co_await Wait(3.33);
  co_await NextFrame();
  co_await LoadWithProgress_Co(world(), kHub, loadingScreen, slider);
}

// --- VideoController

bool VideoController::PlaysVideoOn(const std::string& os) {
  for (int api = 23; api <= 30; ++api)
    if (os.find("API-" + std::to_string(api)) != std::string::npos) return true;
  return os.find("Windows") != std::string::npos || os.find("Linux") != std::string::npos;
}

void VideoController::Fields(FieldVisitor& v) {
  v("videoplayer", videoplayer);
  v("Bksound", Bksound);
  v("hobabb", hobabb);
}

void VideoController::Methods(MethodVisitor& m) {
  m("Videostop", [this] { Videostop(); });
  m("showhobab", [this] { showhobab(); });
}

void VideoController::Start() {
  Application& app = world().System<Application>();
  const std::string os = app.operatingSystem;
  mytime = introToMain::newtime;
  StartSequence(EndTimer_Co());
  if (app.internetReachable && PlaysVideoOn(os)) {
    // Without a video object or player only the playback is skipped; the timers still lead to the
    // hub.
    if (Object* v = videoplayer.Get()) {
      v->SetActive(true);
      if (auto* player = v->GetComponent<VideoPlayer>()) {
        player->SetEnabled(true);
        player->Play();
      }
    }
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(mytime));
    Log::Info(std::string("clip time is  ") + seconds);
    SetShown(Bksound, false);
    StartSequence(Videostop_Co(mytime));
  } else {
    if (app.internetReachable) Log::Info("your SDK verion is " + os + " so you cant see the movie");
    // Without the clip the bubbles come after 4 s and the hub after 5.8 s, unless EndTimer_Co gets
    // there first.
    StartSequence(Videostop_Co(4));
  }
}

// Shows the bubbles for the last 1.8 s of the clip. With `mytime` 12.5 they come at 10.7 s and the
// hub at 12.5 s, ahead of Videostop_Co, which would load at 14.3 s. Below 1.8 the max keeps the
// first wait from going negative, so the bubbles come at once and the whole `mytime` is waited
// after them.
Sequence VideoController::EndTimer_Co() {
  const float bubbles = std::max(0.0f, mytime - 1.8f);
  co_await Wait(bubbles);
  showhobab();
  co_await Wait(mytime - bubbles);
  LoadMain();
}

void VideoController::showhobab() {
  if (Object* v = videoplayer.Get()) {
    if (auto* player = v->GetComponent<VideoPlayer>()) player->Stop();
    v->SetActive(false);
  }
  SetShown(hobabb, true);
}

// A stop by hand shows the bubbles without delay and still gives them 1.8 s before the load.
void VideoController::Videostop() { StartSequence(Videostop_Co(0)); }

Sequence VideoController::Videostop_Co(float after) {
  co_await Wait(after);
  SetShown(hobabb, true);
  co_await Wait(1.8);
  LoadMain();
}

void VideoController::LoadMain() {
  // Whichever timer comes first switches; the other finds the switch asked.
  if (leaving_) return;
  // Never cleared, so one component asks for the switch at most once.
  leaving_ = true;
  world().System<SceneManager>().LoadScene(kHub);
}

// --- intro

void intro::Fields(FieldVisitor& v) {
  v("kamrang", kamrang);
  v("Word", Word);
  v("Pronunciation", Pronunciation);
  v("gardone", gardone);
  v("WordDestroy", WordDestroy);
  // Keys count from 1 and the array from 0: g[0] is "g1", g[8] is "g9".
  for (size_t i = 0; i < g.size(); ++i) v("g" + std::to_string(i + 1), g[i]);
}

void intro::SetLetterAreas(bool on) {
  for (const Ref<Object>& letter : g)
    if (Object* o = letter.Get())
      if (auto* area = o->GetComponent<Collider2D>()) area->SetEnabled(on);
}

void intro::Start() {
  SetLetterAreas(false);
  StartSequence(Timeline_Co());
}

// The waits add up: words at 1 s, animations at 2.5 s, letter pictures off at 2.9 s, touch on at 3
// s, own animation off at 5 s.
Sequence intro::Timeline_Co() {
  co_await Wait(1);
  SetShown(Word, true);
  SetShown(Pronunciation, true);
  co_await Wait(1.5);
  if (StateAnimation* a = gardone.Get()) {
    a->SetBool("anim", true);
    if (auto* s = a->object().GetComponent<AudioSource>()) s->Play();
  }
  if (StateAnimation* a = WordDestroy.Get()) a->SetBool("anim", true);
  SetShown(kamrang, true);
  co_await Wait(0.4);
  // Turns off the renderer alone, not the object, so the touch areas can still be enabled below.
  for (const Ref<Object>& letter : g)
    if (Object* o = letter.Get())
      if (auto* picture = o->GetComponent<SpriteRenderer>()) picture->SetEnabled(false);
  SetShown(Pronunciation, false);
  co_await Wait(0.1);
  SetLetterAreas(true);
  // Starts at index 2, so g3 to g9 are shown here, while g1 and g2 keep whatever active state they
  // had.
  for (size_t i = 2; i < g.size(); ++i) SetShown(g[i], true);
  co_await Wait(2);
  if (auto* own = object().GetComponent<StateAnimation>()) own->SetEnabled(false);
}

// --- loading, loadscene

void loading::Methods(MethodVisitor& m) {
  m("go2LevelAsync", [this](const std::string& name) { go2LevelAsync(name); });
}

void loading::go2LevelAsync(const std::string& lName) {
  // While a load is pending further calls are dropped, even with another scene name: the first one
  // wins.
  if (!go_.IsRunning()) go_ = StartSequence(LoadAfter_Co(world(), lName, kButtonLoadDelay));
}

void loadscene::Methods(MethodVisitor& m) {
  m("go2LevelAsync", [this](const std::string& name) { go2LevelAsync(name); });
}

void loadscene::Update() {
  if (!object().activeSelf()) object().SetActive(true);
}

void loadscene::go2LevelAsync(const std::string& lName) {
  if (!go_.IsRunning()) go_ = StartSequence(LoadAfter_Co(world(), lName, kButtonLoadDelay));
}

}  // namespace kudak
