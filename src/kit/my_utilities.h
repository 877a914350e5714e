// The games' static toolbox: the shuffle, the pick of distinct members and
// the conversion of touch positions. Draws come from the running world's
// app-wide random generator.
#pragma once

#include <algorithm>
#include <numeric>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/random.h"
#include "platform/core/world.h"

namespace kudak {

class MyUtilities {
 public:
  // A shuffled copy: a seed drawn from 0 .. seedBound-1 seeds a generator
  // that gives each element a key in 0 .. n-1; a stable sort by key. Not a
  // uniform permutation: equal keys keep their input order.
  template <class T>
  static std::vector<T> MixMe(const std::vector<T>& collection, int seedBound) {
    SeededRandom seeded(static_cast<uint64_t>(AppRandom().Range(0, seedBound)));
    const int n = static_cast<int>(collection.size());
    std::vector<std::pair<int, size_t>> keyed;
    keyed.reserve(collection.size());
    for (size_t i = 0; i < collection.size(); ++i) keyed.push_back({seeded.Range(0, n), i});
    std::stable_sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<T> out;
    out.reserve(collection.size());
    for (auto& k : keyed) out.push_back(collection[k.second]);
    return out;
  }

  // count2Return distinct members chosen at random, in the order of `list`.
  template <class T>
  static std::vector<T> GetDifferentMembers(const std::vector<T>& list, int count2Return) {
    std::vector<size_t> idx(list.size());
    std::iota(idx.begin(), idx.end(), size_t{0});
    const size_t keep = count2Return < 0 ? 0 : static_cast<size_t>(count2Return);
    while (idx.size() > keep) idx.erase(idx.begin() + AppRandom().Range(0, static_cast<int>(idx.size())));
    std::vector<T> out;
    out.reserve(idx.size());
    for (size_t i : idx) out.push_back(list[i]);
    return out;
  }

  // The world point under a screen point, through the scene's main camera.
  static Vec2 GetWorldPosition(Vec2 screenPosition);
  static Vec2 ConvertToVector2(Vec3 position) { return {position.x, position.y}; }

 private:
  static SeededRandom& AppRandom();
};

}  // namespace kudak
