// The number characters story: numbers jump in one after another, a
// monkey shows up, the child drags every number onto its place; the
// placed numbers jump again, a big number shows, and the story goes on
// with snoring, a march whose collision hides the numbers, an eating
// episode and sleepers the child wakes by tapping. Enough wake-up taps win
// the level: "witch" gets this level's island, the scene's coin counter
// pays, and the final animation with its next button shows.
//
// Every timed step is a sequence of its own, started by the event that
// schedules it, so steps scheduled together run independently. The
// counters only grow; each of the three triggers fires once.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/core/action_list.h"
#include "platform/core/component.h"

namespace kudak {

class GameManager : public Component {
  KUDAK_COMPONENT(GameManager)

  // --- scene configuration
  std::vector<Ref<Object>> SpineNumbers;  // 1..4, each with a DragMain
  std::vector<Ref<Object>> monkey;        // at least 4
  std::vector<Ref<Object>> eyes;
  std::vector<Ref<Object>> snors;         // 0..2 bubbles, 3 at the win, 4 the eating sound
  std::vector<Ref<Object>> targets;       // 0..2 the numbers' places
  std::vector<Ref<Object>> myAnim;        // story objects by slot
  std::vector<std::string> animationName; // 0..4 states, 5..8 the jump pairs
  float AnimTime = 2;
  int NumberOfEye = 1;
  std::vector<int> Counter = {0, 0, 0, 0};
  ActionList onWin;  // scene event at the win (the level end: stars and unlock)

  // --- run time
  int t = -1;
  std::string jumpFirst, jumpSecond;  // the current jump pair

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void Start() override;
  void Update() override;

  int NumberCount() const { return static_cast<int>(SpineNumbers.size()); }

 private:
  std::string Name(size_t i) const;
  Ref<Object> Slot(const std::vector<Ref<Object>>& list, size_t i) const;
  void UseJumpPair(size_t first);
  void After(double seconds, void (GameManager::*step)());
  Sequence After_Co(double seconds, void (GameManager::*step)());
  void Jump(int k);
  void Jump1() { Jump(1); }
  void Jump2() { Jump(2); }
  void Jump3() { Jump(3); }
  void Jump4() { Jump(4); }
  void Monkey();
  void Opening();
  void AfterPlacing();
  void BigNumber();
  void Snore();
  void ShowEyes();
  void OneEye();
  void March();
  void Eating();
  void Win();
  Sequence Jump_Co(int k);
  Sequence Opening_Co();
  Sequence March_Co();
  Sequence Eating_Co();
  Sequence Win_Co();
  bool started_ = false;
};

}  // namespace kudak
