// Scene time: each kind of timed thing stands still while scene time is
// stopped and goes on from the same moment, unless its object runs on
// unscaled time or is kept across scene loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/anim/particle_system.h"
#include "platform/anim/show_after.h"
#include "platform/anim/state_animation.h"
#include "platform/anim/tween.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/io/files.h"
#include "platform/scene/asset_library.h"
#include "support/test_world.h"
#include "support/wav.h"

namespace kudak {
namespace {

// Makes one timed thing on `o` and returns a reading of how far it got.
using Probe = std::function<double()>;
struct TimedCase {
  const char* name;
  std::function<Probe(World&, Object&)> make;
};
void PrintTo(const TimedCase& c, std::ostream* os) { *os << c.name; }

Sequence CountWaits(int& count) {
  for (;;) {
    co_await Wait(0.1);
    ++count;
  }
}

const TimedCase kTimedCases[] = {
    {"sequence wait",
     [](World&, Object& o) -> Probe {
       auto count = std::make_shared<int>(0);
       o.AddComponent<ShowAfter>().delay = 1000;  // a component to start the sequence on
       o.GetComponent<ShowAfter>()->StartSequence(CountWaits(*count));
       return [count] { return *count; };
     }},
    {"tween",
     [](World&, Object& o) -> Probe {
       TweenMoveX(o, 10, 4).SetEase(Ease::Linear);
       return [&o] { return o.localPosition().x; };
     }},
    {"state animation",
     [](World&, Object& o) -> Probe {
       StateKeyframe from, to;
       from.rotation = 0;
       to.time = 4;
       to.rotation = 360;
       auto anim = std::make_unique<StateAnimation>();
       anim->states = {AnimState{"spin", 4, true, "", {from, to}, {}}};
       o.AttachComponent(std::move(anim));
       return [&o] { return o.localRotation(); };
     }},
    {"particles",
     [](World&, Object& o) -> Probe {
       auto& ps = o.AddComponent<ParticleSystem>();
       ps.duration = 3;
       ps.startLifetime = 1;
       ps.burstCount = 40;
       return [&ps] { return static_cast<double>(ps.ParticleCount()) + (ps.isPlaying() ? 1000 : 0); };
     }},
    {"show after",
     [](World&, Object& o) -> Probe {
       Object& target = o.world().CreateObject("target");
       target.SetActive(false);
       auto& show = o.AddComponent<ShowAfter>();
       show.delay = 0.7f;
       show.target = &target;
       return [&target] { return target.activeSelf() ? 1.0 : 0.0; };
     }},
};

class SceneTimeTable : public ::testing::TestWithParam<TimedCase> {
 protected:
  SceneTimeTable() { Log::SetConsoleLevel(LogLevel::Error); }
};

// World `paused` runs 0.5 s, stops scene time for 1 s and runs 0.25 s more;
// `straight` runs 0.75 s. Things on scene time read alike in both; one on
// unscaled time reads as in a run of 1.75 s.
TEST_P(SceneTimeTable, StopsAndGoesOnFromTheSameMoment) {
  World straight;
  Probe reference = GetParam().make(straight, straight.CreateObject("thing"));
  straight.Advance(0.5);
  const double atStop = reference();
  straight.Advance(0.25);
  const double atEnd = reference();
  ASSERT_NE(atStop, atEnd) << "the case must move within the last quarter second";

  World paused;
  Probe scene = GetParam().make(paused, paused.CreateObject("thing"));
  paused.Advance(0.5);
  paused.SetSceneTimeScale(0);
  paused.Advance(1);
  EXPECT_EQ(scene(), atStop);
  paused.SetSceneTimeScale(1);
  paused.Advance(0.25);
  EXPECT_EQ(scene(), atEnd);
}

TEST_P(SceneTimeTable, UnscaledAndKeptObjectsGoOn) {
  World straight;
  Probe reference = GetParam().make(straight, straight.CreateObject("thing"));
  straight.Advance(1.75);

  World paused;
  Object& panelButton = paused.CreateObject("button", &paused.CreateObject("panel"));
  panelButton.parent()->SetUnscaledTime(true);
  Object& service = paused.CreateObject("service");
  paused.DontDestroyOnLoad(service);
  Probe onPanel = GetParam().make(paused, panelButton);
  Probe onService = GetParam().make(paused, service);
  paused.Advance(0.5);
  paused.SetSceneTimeScale(0);
  paused.Advance(1);
  paused.SetSceneTimeScale(1);
  paused.Advance(0.25);
  EXPECT_EQ(onPanel(), reference());
  EXPECT_EQ(onService(), reference());
}

INSTANTIATE_TEST_SUITE_P(Kinds, SceneTimeTable, ::testing::ValuesIn(kTimedCases),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& c : n)
                             if (c == ' ') c = '_';
                           return n;
                         });

class SceneTimeVoice : public ::testing::Test {
 protected:
  SceneTimeVoice() {
    Log::SetConsoleLevel(LogLevel::Error);
    dir = (std::filesystem::temp_directory_path() / ("kudak-scene-time-" + std::to_string(::getpid()))).string();
    Files::MakeDirectories(dir + "/sounds");
    EXPECT_TRUE(test::WriteWav(dir + "/sounds/two.wav", 2.0));
    world = std::make_unique<test::TestWorld>(WorldConfig{dir, ""});
  }
  ~SceneTimeVoice() override {
    world.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  AudioSource& Source(Object& o) {
    auto& s = o.AddComponent<AudioSource>();
    s.clip = world->System<AssetLibrary>().Load<AudioClipAsset>("sounds/two.wav");
    return s;
  }
  std::string dir;
  std::unique_ptr<World> world;
};

TEST_F(SceneTimeVoice, ACutVoiceIsSaidAgainFromItsStart) {
  AudioSource& voice = Source(world->CreateObject("voice"));
  Object& music = world->CreateObject("music");
  music.SetUnscaledTime(true);
  AudioSource& tune = Source(music);
  world->Step();
  voice.Play();
  tune.Play();
  world->Advance(1);
  world->SetSceneTimeScale(0);
  EXPECT_FALSE(voice.isPlaying());
  EXPECT_TRUE(voice.isHeld());
  EXPECT_TRUE(tune.isPlaying());
  world->Advance(0.5);
  world->SetSceneTimeScale(1);
  EXPECT_TRUE(voice.isPlaying());
  EXPECT_FLOAT_EQ(voice.time(), 0);
  EXPECT_EQ(world->System<Audio>().CountStarts("two"), 3);  // the voice twice, the tune once
  world->Advance(1.5);
  EXPECT_TRUE(voice.isPlaying());  // the whole clip again
  EXPECT_FALSE(tune.isPlaying());
}

TEST_F(SceneTimeVoice, AVoiceAskedForWhileStoppedWaitsForTheGo) {
  AudioSource& voice = Source(world->CreateObject("voice"));
  world->Step();
  world->SetSceneTimeScale(0);
  voice.Play();
  world->Advance(0.5);
  EXPECT_FALSE(voice.isPlaying());
  world->SetSceneTimeScale(1);
  EXPECT_TRUE(voice.isPlaying());
  voice.Stop();
  world->SetSceneTimeScale(0);
  world->SetSceneTimeScale(1);
  EXPECT_FALSE(voice.isPlaying());  // a stopped voice is not said again
}

}  // namespace
}  // namespace kudak
