// The world system that moves skeletal and state animations on, once a
// frame in AfterUpdate (world.h step 5). Components register themselves
// while enabled; the lists hold Refs, so a destroyed component simply drops
// out. Animations enabled during the pass (from a completion handler) are
// appended and move from the next frame.
#pragma once

#include <vector>

#include "platform/core/ref.h"
#include "platform/core/world.h"

namespace kudak {

class SkeletalAnimation;
class StateAnimation;

namespace detail {

class AnimationSystem : public WorldSystem {
 public:
  using WorldSystem::WorldSystem;

  void Add(SkeletalAnimation& animation);
  void Remove(SkeletalAnimation& animation);
  void Add(StateAnimation& animation);
  void Remove(StateAnimation& animation);

  void AfterUpdate() override;

 private:
  std::vector<Ref<SkeletalAnimation>> skeletal_;
  std::vector<Ref<StateAnimation>> states_;
};

}  // namespace detail
}  // namespace kudak
