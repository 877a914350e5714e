// What makes the classic hub feel alive: the pointing hand until each hint
// was followed once (`GuideControl`), buttons that drop in
// (`buttonDropController`), day and night and the greeting by the device
// clock (`sytemTime`), characters that answer a touch by time of day
// (`touchmain`) and the endless scrolling background (`backgroundLoop`).
#pragma once

#include <string>
#include <vector>

#include "classic/own_touch.h"
#include "platform/anim/skeletal_animation.h"
#include "platform/anim/state_animation.h"
#include "platform/core/component.h"
#include "platform/ui/text.h"

namespace kudak {

class GuideControl : public Component {
  KUDAK_COMPONENT(GuideControl)

  Ref<Object> hand;
  bool isMain = false, Level1 = false, Level2 = false, Level3 = false, Level4 = false, isdakheli = false;

  // The key a followed hint stores "done" under; empty for none.
  std::string DoneKey() const;
  // The delay before the hand shows for a level hint; < 0: no hand.
  float LevelHintDelay() const;

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override { m("handindakheli", [this] { handindakheli(); }); }
  void OnEnable() override;
  void Start() override;
  void OnDisable() override { touch_.Disable(); }
  void handindakheli();

 private:
  Sequence ShowHand_Co(float delay);
  OwnTouch touch_;
  bool off_ = false;
};

class buttonDropController : public Component {
  KUDAK_COMPONENT(buttonDropController)

  Ref<SkeletalAnimation> Button;
  Ref<Object> fadelock;
  bool mod1 = false, mod2 = false, mod3 = false;
  bool firstbutton = false;

  void Fields(FieldVisitor& v) override;
  void Start() override;

 private:
  Sequence Drop_Co(float delay, bool withSound);
  void Settle();
  void ShowLockSprite();
};

// The greeting of an hour; `ismain` greeters only. Empty at hour 0.
struct Greeting {
  std::string text;      // "Good Morning", ...
  std::string narration; // the field naming its narration object
};

class sytemTime : public Component {
  KUDAK_COMPONENT(sytemTime)

  static Greeting GreetingFor(int hour);
  // "day", "night", or "" (0..7: the stored time of day stays).
  static std::string TimeOfDayFor(int hour);

  int hour = -1;  // taken from the device clock at creation; -1 until then
  Ref<SkeletalAnimation> background;
  bool ismain = false;
  Ref<Text> timeofday;
  Ref<Object> box;
  Ref<StateAnimation> mybox;
  Ref<Object> NaritionMorning, NaritionAfternon, NaritionNight, gotobed;

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void Awake() override;
  void Start() override;
  void playnarition();
  void changestate();

 private:
  Ref<Object> NarrationFor(int h) const;
  Sequence Start_Co();
  Sequence Greet_Co(bool store);
};

class touchmain : public Component {
  KUDAK_COMPONENT(touchmain)

  Ref<SkeletalAnimation> touch;
  Ref<Object> NightVoive;
  float timerr = 2, timerNight = 2;
  bool fade = false;
  bool isMain = false;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override { touch_.Disable(); }

 private:
  std::string IdleName() const;
  void Rest();
  void Touched();
  Sequence Start_Co();
  Sequence Rest_Co(float after);
  Sequence Fade_Co(float after);
  OwnTouch touch_;
  std::string time_;
};

// Shows the day or the night pictures of a scene by the stored time of
// day ("timeofday", which the hub's clock writes at start): "night" shows
// `night` and hides `day`, anything else the other way round.
class DayNight : public Component {
  KUDAK_COMPONENT(DayNight)

  std::vector<Ref<Object>> day;
  std::vector<Ref<Object>> night;

  void Fields(FieldVisitor& v) override;
  void Start() override { StartSequence(Start_Co()); }

 private:
  Sequence Start_Co();
};

class backgroundLoop : public Component {
  KUDAK_COMPONENT(backgroundLoop)

  std::vector<Ref<Object>> levels;
  float choke = 0;
  float scrollSpeed = 0.02f;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  float TileWidth(const Object& tile) const;
  Vec2 bounds_{};
  bool ready_ = false;
};

}  // namespace kudak
