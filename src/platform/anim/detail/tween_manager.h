// The world's tween manager: owns every tween in one flat list in creation
// order (later ones win on a shared value) and advances them in the
// AfterUpdate phase. Game code reaches it only through tween.h.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/anim/detail/tween_state.h"
#include "platform/anim/tween.h"
#include "platform/core/world.h"

namespace kudak {

class TweenManager : public WorldSystem {
 public:
  explicit TweenManager(World& world);
  ~TweenManager() override;

  void AfterUpdate() override;

  TweenHandle Start(detail::TweenParams params);
  // Kills every tween whose target is `target`, and with `withComponents`
  // (an object target) those of its components too. Returns how many.
  int KillTweensOf(const Entity& target, bool complete, bool withComponents);
  void KillAll(bool complete = false);
  size_t ActiveCount() const;  // alive tweens, completed kept ones included

  // Used by TweenHandle; null when the id names no live tween.
  detail::Tween* Find(uint64_t id);
  bool TargetAlive(const detail::Tween& t) const;
  void Kill(uint64_t id, bool complete);

 private:
  void Advance(size_t index, double dt, int64_t frame);
  void Begin(size_t index);
  void Finish(size_t index, bool stepEnded);
  void Release(detail::Tween& t);
  void Compact();
  template <class F> void Fire(size_t index, F member, bool keep);

  std::vector<detail::Tween> tweens_;  // in creation order; later ones win on a shared value
  struct Slot {
    uint64_t id = 0;  // 0: free
    uint32_t index = 0;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  bool sceneScaled_ = false;  // this pass: scene time runs at another pace
  int busy_ = 0;       // inside a pass that may run callbacks: no compaction
  bool dirty_ = false;  // killed tweens wait for compaction
};

}  // namespace kudak
