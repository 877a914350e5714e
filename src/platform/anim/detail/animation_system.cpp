#include "platform/anim/detail/animation_system.h"

#include <algorithm>

#include "platform/anim/skeletal_animation.h"
#include "platform/anim/state_animation.h"

namespace kudak::detail {
namespace {

template <class T>
void AddOnce(std::vector<Ref<T>>& list, T& item) {
  Ref<T> ref(item);
  if (std::find(list.begin(), list.end(), ref) == list.end()) list.push_back(ref);
}

// Emptied rather than erased: Remove may run from a handler inside the pass.
template <class T>
void Forget(std::vector<Ref<T>>& list, T& item) {
  Ref<T> ref(item);
  for (auto& r : list)
    if (r == ref) r.Reset();
}

template <class T>
void Compact(std::vector<Ref<T>>& list) {
  std::erase_if(list, [](const Ref<T>& r) { return !r; });
}

float Scale(float timeScale) { return timeScale > 0 ? timeScale : 0; }  // NaN reads as 0

}  // namespace

void AnimationSystem::Add(SkeletalAnimation& a) { AddOnce(skeletal_, a); }
void AnimationSystem::Remove(SkeletalAnimation& a) { Forget(skeletal_, a); }
void AnimationSystem::Add(StateAnimation& a) { AddOnce(states_, a); }
void AnimationSystem::Remove(StateAnimation& a) { Forget(states_, a); }

void AnimationSystem::AfterUpdate() {
  // By index and with a size fixed up front: handlers may register more.
  for (size_t i = 0, n = skeletal_.size(); i < n; ++i) {
    SkeletalAnimation* a = skeletal_[i].Get();
    if (a && a->isActiveAndEnabled()) a->Advance(world().DeltaTimeFor(a->object()) * Scale(a->timeScale));
  }
  for (size_t i = 0, n = states_.size(); i < n; ++i) {
    StateAnimation* a = states_[i].Get();
    if (a && a->isActiveAndEnabled()) a->Advance(world().DeltaTimeFor(a->object()) * Scale(a->speed));
  }
  Compact(skeletal_);
  Compact(states_);
}

}  // namespace kudak::detail
