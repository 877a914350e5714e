// The base of the game controllers: its pause panel and the time it stops,
// the once-only win, the one touch subscription and the leaving hook, on a
// small game of its own. The relay comes after the game in the scene, so
// it wakes after the game has subscribed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/tween.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "kit/playable_scene.h"
#include "support/case_name.h"
#include "support/game_test.h"
#include "support/services_scene.h"

namespace kudak {
namespace {

// The smallest game that shows what the base does: its counters change only when the base, or
// time, calls in, and the scenario lines read them back as fields.
class PlayTestGame : public PlayableScene {
  KUDAK_COMPONENT(PlayTestGame)

  int ticks = 0;  // tenths of a second of the game's own time
  // A tap must move presses and releases by exactly one; a second subscription to the relay would
  // count it twice.
  int presses = 0, moves = 0, releases = 0;
  int wins = 0;

  void Fields(FieldVisitor& v) override {
    v("pauseStopsTime", pauseStopsTime);
    v("ticks", ticks);
    v("presses", presses);
    v("moves", moves);
    v("releases", releases);
    v("wins", wins);
    PlayableFields(v);
  }
  void Methods(MethodVisitor& m) override { PlayableMethods(m); }
  void Start() override { StartSequence(Tick_Co()); }
  // The win key is read here even while the panel has stopped time, since one case wins from the
  // open panel. Each press of W asks for a win, and the base has to refuse the repeats.
  void Update() override {
    if (world().System<Input>().GetDevelopmentKeyDown(Key::W)) Win(Win_Co());
  }
  void OnPressed(Vec2) override { ++presses; }
  void OnUpdated(Vec2) override { ++moves; }
  void OnReleased(Vec2) override { ++releases; }

 protected:
  void OnLeaving() override { Log::Info("the test game leaves"); }

 private:
  // The wait comes before the count, so 1.05 s gives 10 ticks. The odd 0.05 s keeps the checks
  // half a tick away from the next change.
  Sequence Tick_Co() {
    for (;;) {
      co_await Wait(0.1);
      ++ticks;
    }
  }
  // The count sits inside the sequence, so wins tells how many win sequences ran, not how often W
  // was pressed. Leaving follows a second later, which the case allows for by waiting up to 4 s
  // for the menu.
  Sequence Win_Co() {
    ++wins;
    co_await Wait(1);
    LeaveAfterWin();
  }
};

// On the panel: a value tweened from 0 to 100 over 100 s.
class PanelTicker : public Component {
  KUDAK_COMPONENT(PanelTicker)
  float value = 0;
  void Fields(FieldVisitor& v) override { v("value", value); }
  void Start() override {
    // With a linear ease over equal range and duration, value reads as seconds run: 2.017 is 2 s
    // plus one frame of 1/60 s.
    TweenTo(Ref<Entity>(this), [this] { return value; }, [this](float x) { value = x; }, 100.0f, 100.0f)
        .SetEase(Ease::Linear);
  }
};

struct BaseCase {
  const char* name;
  bool pauseStopsTime;
  std::vector<std::string> lines;
};
// GoogleTest finds this overload by the argument's type and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const BaseCase& c, std::ostream* os) { *os << c.name; }

// The lines of a case share one running app, so times add up. In the first case 10 ticks stay 10
// through the 2 s pause and reach 20 a second after it closes; in the second they go on to 30
// under the open panel.
const BaseCase kBaseCases[] = {
    {"the panel stops the game and runs on itself", true,
     {"wait 1.05", "expect field @PlayTestGame.ticks 10", "key escape", "expect shown @/PauseCanvas/Pause",
      "expect field @PlayTestGame.isActivePausePanel true", "wait 2", "expect field @PlayTestGame.ticks 10",
      "expect field @PanelTicker.value 2.017",  // the pause's 2 s and a frame
      "key escape", "expect hidden @/PauseCanvas/Pause",
      "expect field @PlayTestGame.isActivePausePanel false", "wait 1", "expect field @PlayTestGame.ticks 20"}},
    {"play goes on under a panel that does not stop time", false,
     {"wait 1.05", "key escape", "expect shown @/PauseCanvas/Pause", "wait 2", "expect field @PlayTestGame.ticks 30",
      "key escape", "expect hidden @/PauseCanvas/Pause"}},
    {"the win runs once, closes the panel and turns the key off", true,
     {"wait 0.5", "key escape", "key w", "expect hidden @/PauseCanvas/Pause", "key w",
      "expect field @PlayTestGame.wins 1", "key escape", "expect hidden @/PauseCanvas/Pause",
      "until scene Main_Menu 4", "expect log the test game leaves"}},
    {"one subscription, made before the relay woke", true,
     {"wait 0.5", "tap 960 540", "expect field @PlayTestGame.presses 1", "expect field @PlayTestGame.releases 1",
      "drag 100 100 900 500 0.2", "expect field @PlayTestGame.presses 2"}},
};

class PlayableSceneTable : public test::GameTest, public ::testing::WithParamInterface<BaseCase> {
 protected:
  void Load(bool pauseStopsTime) {
    // The hook already installed is kept and called first, so its own set-up still happens. Both
    // test components must be registered before Boot, because the Play scene names them by type.
    auto hook = app().onWorldCreated;
    app().onWorldCreated = [hook](World& w) {
      hook(w);
      w.Registry().Register<PlayTestGame>();
      w.Registry().Register<PanelTicker>();
    };
    test::ServicesScene services;
    AddScene("Play", services.Scene(R"(
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
      {"name": "Game", "components": [{"type": "PlayTestGame", "pausePanel": "/PauseCanvas/Pause",
                                       "pauseStopsTime": )" + std::string(pauseStopsTime ? "true" : "false") + R"(}]},
      {"name": "PauseCanvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Pause", "children": [{"name": "Ticker", "components": [{"type": "PanelTicker"}]}]}]},
      {"name": "Relay", "components": [{"type": "MyTouchManager"}]})"));
    // The win needs a real scene to arrive in, so a bare menu is enough.
    AddScene("Main_Menu", R"({"objects": [{"name": "Menu"}]})");
    Boot("Play");
  }
};

TEST_P(PlayableSceneTable, Behaves) {
  Load(GetParam().pauseStopsTime);
  for (const std::string& line : GetParam().lines) {
    SCOPED_TRACE(line);
    Run(line);
    // Later lines build on the state left by earlier ones, so the first failure ends the case
    // instead of causing a string of misleading ones.
    if (HasFailure()) return;
  }
}

// GoogleTest allows only letters, digits and underscores in these names, while the case names hold
// spaces and commas, so they go through CaseName.
INSTANTIATE_TEST_SUITE_P(Base, PlayableSceneTable, ::testing::ValuesIn(kBaseCases),
                         [](const auto& info) { return test::CaseName(info.param.name); });

}  // namespace
}  // namespace kudak
