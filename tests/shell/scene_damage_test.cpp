// Damaged scene files never leave the child stuck without a word. Each of
// a couple of hundred mutants of the shipped scenes (a reference nulled, an
// object or component deleted, a value of another type, an object hidden,
// the file cut short; fixed seeds) is played through the real loader and
// the shell from the intro on. Either the damaged scene loads and leads on
// within a bounded simulated time, or a log line names its file and the
// child is left on a scene with a live way on: the intro's play button, or
// the menu's game button.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <random>
#include <sstream>

#include "app/app.h"
#include "app/scenario_runner.h"
#include "platform/core/log.h"
#include "platform/io/files.h"
#include "support/game_test.h"

namespace kudak {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The damaged scene's place on the way: the intro, the menu it opens, and
// the game the menu's Animals button opens.
const char* const kScenes[] = {"Intro", "Main_Menu", "1_Animals"};

enum class Damage { NullRef, DeleteObject, DeleteComponent, OtherType, Hide, Truncate };
const char* NameOf(Damage d) {
  switch (d) {
    case Damage::NullRef: return "NullRef";
    case Damage::DeleteObject: return "DeleteObject";
    case Damage::DeleteComponent: return "DeleteComponent";
    case Damage::OtherType: return "OtherType";
    case Damage::Hide: return "Hide";
    case Damage::Truncate: return "Truncate";
  }
  return "?";
}

// Every place in a scene document a damage can hit.
struct Sites {
  std::vector<json::json_pointer> objects, components, refs, values;
};

void Collect(const json& j, const json::json_pointer& at, bool inComponent, Sites& s) {
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      const auto child = at / it.key();
      if (inComponent && it.key() != "type") {
        s.values.push_back(child);
        if (it->is_string() && (it->get_ref<const std::string&>().starts_with("/") ||
                                it->get_ref<const std::string&>().starts_with("./")))
          s.refs.push_back(child);
      }
      const bool list = it.key() == "objects" || it.key() == "children" || it.key() == "components";
      if (list && it->is_array()) {
        for (size_t i = 0; i < it->size(); ++i) {
          const auto element = child / i;
          (it.key() == "components" ? s.components : s.objects).push_back(element);
          Collect((*it)[i], element, it.key() == "components", s);
        }
      } else {
        Collect(*it, child, inComponent, s);
      }
    }
  } else if (j.is_array()) {
    for (size_t i = 0; i < j.size(); ++i) Collect(j[i], at / i, inComponent, s);
  }
}

json OtherTypeThan(const json& v) {
  if (v.is_string()) return 42;
  if (v.is_number()) return "7";
  if (v.is_boolean()) return "yes";
  if (v.is_array()) return json::object();
  if (v.is_object()) return json::array();
  return true;
}

// One mutant of `text`, or "" when the damage finds nothing to hit.
std::string Mutate(const std::string& text, Damage damage, std::mt19937& rng, std::string* what) {
  if (damage == Damage::Truncate) {
    const size_t at = std::uniform_int_distribution<size_t>(0, text.size() - 1)(rng);
    *what = "cut at byte " + std::to_string(at);
    return text.substr(0, at);
  }
  json doc = json::parse(text);
  Sites s;
  Collect(doc, json::json_pointer(), false, s);
  auto pick = [&](const std::vector<json::json_pointer>& from) {
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng)];
  };
  auto erase = [&](const json::json_pointer& p) {
    doc[p.parent_pointer()].erase(static_cast<size_t>(std::stoul(p.back())));
  };
  json::json_pointer p;
  switch (damage) {
    case Damage::NullRef:
      if (s.refs.empty()) return "";
      p = pick(s.refs);
      doc[p] = nullptr;
      break;
    case Damage::DeleteObject:
      p = pick(s.objects);
      erase(p);
      break;
    case Damage::DeleteComponent:
      if (s.components.empty()) return "";
      p = pick(s.components);
      erase(p);
      break;
    case Damage::OtherType:
      p = pick(s.values);
      doc[p] = OtherTypeThan(doc[p]);
      break;
    case Damage::Hide:
      p = pick(s.objects);
      doc[p]["active"] = false;
      break;
    case Damage::Truncate: break;
  }
  *what = std::string(NameOf(damage)) + " at " + p.to_string();
  return doc.dump(1);
}

// The built assets, seen through a folder whose scenes can be swapped.
class Overlay {
 public:
  Overlay() {
    const fs::path built = KUDAK_ASSETS_BUILT;
    for (const auto& e : fs::directory_iterator(built))
      if (e.path().filename() != "scenes") fs::create_directory_symlink(e.path(), root() / e.path().filename());
    fs::create_directory(root() / "scenes");
    for (const auto& e : fs::directory_iterator(built / "scenes")) {
      if (e.path().extension() != ".scene") continue;
      originals_[e.path().stem().string()] = Files::ReadText(e.path().string()).value_or("");
    }
    Restore();
  }
  fs::path root() const { return dir_.path() + "/assets"; }
  const std::string& Original(const std::string& scene) const { return originals_.at(scene); }
  void Put(const std::string& scene, const std::string& text) {
    Files::WriteAtomic((root() / "scenes" / (scene + ".scene")).string(), text);
  }
  void Restore() {
    for (auto& [name, text] : originals_) Put(name, text);
  }

 private:
  test::TempDir dir_;
  bool made_ = fs::create_directory(dir_.path() + "/assets");
  std::map<std::string, std::string> originals_;
};

// What one run of the way found.
struct Outcome {
  bool booted = false;
  std::string stuckAt;  // the step that did not happen; "" when all did
  std::string scene;    // where the child is at the end
};

class SceneDamage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Log::SetConsoleLevel(LogLevel::Error);
    overlay_ = new Overlay();
  }
  static void TearDownTestSuite() {
    delete overlay_;
    overlay_ = nullptr;
  }

  // Plays from the intro: the play button, the menu's Animals button, the
  // game's carousel and the back key out of it. `atEnd` looks at where the
  // child was left.
  Outcome Play(int upTo, const std::function<void(ScenarioRunner&, const std::string& stuckAt)>& atEnd = {}) {
    test::TempDir data;
    // Every web service unreachable at once, so nothing waits on a network.
    Files::WriteAtomic(data.path() + "/services.json",
                       std::string_view(R"({"updateService": "http://127.0.0.1:1", "timeService": "http://127.0.0.1:1",
                           "clipTimeUrl": "http://127.0.0.1:1/c", "scoreService": "http://127.0.0.1:1",
                           "packServer": "http://127.0.0.1:1/packs", "probeUrl": "http://127.0.0.1:1/probe"})"));
    AppOptions o;
    o.headless = true;
    o.dataDir = data.path();
    o.assetRoot = overlay_->root().string();
    o.seed = 7;
    o.seedSet = true;
    App app(o);
    Outcome run;
    run.booted = app.Boot();
    if (!run.booted) return run;
    std::ostringstream out;
    ScenarioRunner runner(app, out);
    // The way, up to the step past the damaged scene's own.
    const std::vector<std::string> way[] = {
        {"until shown @IntroScene.playButton 8", "tap @IntroScene.playButton", "until scene Main_Menu 3"},
        {"until shown @MainMenuController.button_2 3", "tap @MainMenuController.button_2", "until scene 1_Animals 4"},
        {"until shown @AnimalsPuzzle_GamePlay.menuRoot 6", "key escape", "until scene Main_Menu 6"},
    };
    std::vector<std::string> lines;
    for (int i = 0; i <= upTo; ++i) lines.insert(lines.end(), way[i].begin(), way[i].end());
    for (const std::string& line : lines) {
      if (!runner.RunLine(line).ok) {
        run.stuckAt = line;
        break;
      }
    }
    run.scene = app.world().System<SceneManager>().activeSceneName();
    if (atEnd) atEnd(runner, run.stuckAt);
    return run;
  }

  static Overlay* overlay_;
};

Overlay* SceneDamage::overlay_ = nullptr;

TEST_F(SceneDamage, TheShippedScenesLeadAllTheWay) {
  Outcome run = Play(2);
  EXPECT_TRUE(run.booted);
  EXPECT_EQ(run.stuckAt, "");
  EXPECT_EQ(run.scene, "Main_Menu");
}

// Where the child may be left when the damaged scene did not lead on, and
// the way on that must still work from there.
struct Refuge {
  const char* scene;
  const char* wayOn;  // shown, and a tap on it tries again
};

TEST_F(SceneDamage, EveryMutantLeadsOnOrSaysWhyAndLeavesAWayOn) {
  // DAMAGE_SEEDS=60 searches wider by hand (about half a minute).
  const int kPerDamage = std::getenv("DAMAGE_SEEDS") ? std::atoi(std::getenv("DAMAGE_SEEDS")) : 10;
  const Damage damages[] = {Damage::NullRef, Damage::DeleteObject, Damage::DeleteComponent,
                            Damage::OtherType, Damage::Hide,       Damage::Truncate};
  int played = 0, led = 0;
  for (const char* const& scene : kScenes) {
    const std::string original = overlay_->Original(scene);
    for (Damage damage : damages) {
      for (int seed = 0; seed < kPerDamage; ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed * 7919 + static_cast<int>(damage) * 104729 + played));
        std::string what;
        const std::string mutant = Mutate(original, damage, rng, &what);
        if (mutant.empty()) continue;
        overlay_->Put(scene, mutant);
        LogCapture log;
        bool wayOnWorks = true;
        Outcome run = Play(static_cast<int>(&scene - kScenes), [&](ScenarioRunner& r, const std::string& stuckAt) {
          if (stuckAt.empty()) return;
          // A refuge: the intro with its play button, or the menu with
          // its Animals button, each live. A damaged menu is the hub
          // itself, with nowhere further back: its line is what is asked.
          if (r.RunLine("expect scene Main_Menu").ok)
            wayOnWorks = std::string_view(scene) == "Main_Menu" ||
                         r.RunLine("expect shown @MainMenuController.button_2").ok;
          else
            wayOnWorks = r.RunLine("expect scene Intro").ok && r.RunLine("expect shown @IntroScene.playButton").ok;
        });
        overlay_->Put(scene, original);
        ++played;
        const std::string where = std::string(scene) + ": " + what;
        bool named = false;
        for (const LogLine& line : log.Lines())
          named |= line.level >= LogLevel::Warning && line.text.find(scene) != std::string::npos;
        if (!run.booted) {
          // Only a broken first scene stops the start, and it says so.
          EXPECT_STREQ(scene, "Intro") << where;
          EXPECT_TRUE(named) << where << ": the start failed without a line naming the scene";
          continue;
        }
        if (run.stuckAt.empty()) {
          ++led;
          continue;
        }
        EXPECT_TRUE(named) << where << ": stuck at '" << run.stuckAt << "' in " << run.scene
                           << " with no line naming " << scene;
        EXPECT_TRUE(wayOnWorks) << where << ": stuck at '" << run.stuckAt << "' in " << run.scene
                                << " with no way on";
      }
    }
  }
  EXPECT_GE(played, 150);
  EXPECT_GT(led, 0);  // not every damage is fatal: some mutants still play
}

}  // namespace
}  // namespace kudak
