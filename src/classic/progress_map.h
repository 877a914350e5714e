// Progress in the classic world: a lock that keeps a level button dim and
// untouchable until its unlock key holds the level's number (`Unlocker`),
// the total of every level's stars drawn from digit pictures
// (`StarCounter`), and the islands map that marks finished islands and
// celebrates the one just won (`StarControler`).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/anim/skeletal_animation.h"
#include "platform/core/component.h"

namespace kudak {

class Collider2D;

class Unlocker : public Component {
  KUDAK_COMPONENT(Unlocker)

  Ref<Object> Lock;  // the level button with its hit area
  std::string LockName;
  int LockNumber = 1;

  void Fields(FieldVisitor& v) override;
  void Update() override;
  bool IsOpen() const;

 private:
  bool open_ = false, readOnce_ = false;
  uint64_t readAt_ = 0;  // the prefs' changes when last read, and of which key
  std::string readName_;
  int readNumber_ = 0;
};

class StarCounter : public Component {
  KUDAK_COMPONENT(StarCounter)

  // The star keys summed, "c1" .. "c56": the levels write "c1" .. "c24",
  // the keys after them read as none, so a total counts the stars earned.
  static constexpr int kLevels = 56;
  // The sum of every level's stars; a key holding nonsense (below 0 or
  // above 3) counts as none, so one bad value cannot fake a total.
  static int TotalStars(World& world);
  static int DigitCount(int total);

  std::vector<Ref<Object>> number;  // digit templates 0..9
  std::vector<Ref<Object>> field;   // digit positions, index 0 the ones
  Ref<Object> yekan, dahgan, sadgan;
  Ref<Object> one, two, three, four, five, six;
  std::vector<Ref<Object>> created;  // run time
  int shown = 0;                     // run time
  int digits = 0;                    // run time

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override { m("clear", [this] { clear(); }); }
  void Start() override;
  void clear();
};

class StarControler : public Component {
  KUDAK_COMPONENT(StarControler)

  static constexpr int kIslands = 24;

  std::vector<Ref<SkeletalAnimation>> islands;
  std::vector<std::string> m_string;  // done keys, per island
  std::vector<Vec3> pos;              // the content's place per island
  Ref<Object> content;
  Ref<Object> getStar;  // holds the star sound

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override { m("beforeExit", [this] { beforeExit(); }); }
  void Start() override;
  void beforeExit();

 private:
  Sequence Start_Co();
};

}  // namespace kudak
