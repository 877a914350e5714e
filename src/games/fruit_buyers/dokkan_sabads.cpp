// The basket row of the stall: six baskets rise for every customer and
// sink again before the next.
#include <algorithm>
#include <string>

#include "games/fruit_buyers/dokkan_gameplay.h"
#include "platform/anim/tween.h"
#include "platform/core/await.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "kit/game_sounds.h"
#include "kit/my_utilities.h"

namespace kudak {

int Dokkan_GamePlay::GetSabadSortingOrder(int index) {
  // Lowest in the middle, highest at the ends: 8 7 6 6 7 8.
  switch (index) {
    case 1: return 7;
    case 2: return 6;
    case 3: return 6;
    case 4: return 7;
    // Indices 0 and 5 land here, and so would an index outside the row.
    default: return 8;
  }
}

// Slots 0 to 2 keep their side and slots 3 to 5 are flipped. The bounds are literals, so they must
// be changed by hand together with kSabadCount.
int Dokkan_GamePlay::GetScaleCoefficient(int index) { return index >= 3 && index <= 5 ? -1 : 1; }

// Merges every group that contains `mive` and drops repeats. Likeness does not pass from group to
// group: with {A, B} and {B, C}, asking for A gives only B, while asking for B gives A and C.
std::vector<Enums::Mive> Dokkan_GamePlay::LookAlikesOf(Enums::Mive mive) const {
  std::vector<Enums::Mive> alike;
  for (const auto& group : lookAlikes) {
    if (std::ranges::find(group, mive) == group.end()) continue;
    for (Enums::Mive m : group)
      if (m != mive && std::ranges::find(alike, m) == alike.end()) alike.push_back(m);
  }
  return alike;
}

// Draws without putting back, first from the goods unlike the right one and from the similar ones
// only when those run out. With three unlike and four similar goods, the five draws take all three
// unlike and two similar. The row is free of repeats only as long as totalAvailableTypes is.
std::vector<Enums::Mive> Dokkan_GamePlay::ChooseSabadGoods(Enums::Mive correctFruit) {
  std::vector<Enums::Mive> goods{correctFruit};
  const std::vector<Enums::Mive> alike = LookAlikesOf(correctFruit);
  std::vector<Enums::Mive> unlike, similar;
  for (Enums::Mive m : totalAvailableTypes)
    if (m != correctFruit) (std::ranges::find(alike, m) == alike.end() ? unlike : similar).push_back(m);
  // A look-alike fills the row only when the groups leave too few others.
  if (unlike.size() < static_cast<size_t>(kSabadCount - 1) && !similar.empty())
    Log::Error("the look-alikes of good " + std::to_string(static_cast<int>(correctFruit)) +
               " leave too few other goods; the row shows some of them");
  for (int i = 1; i < kSabadCount; ++i) {
    std::vector<Enums::Mive>& candidates = unlike.empty() ? similar : unlike;
    // With both pools dry the row stays shorter than six; the spawning loop is bounded by
    // goods.size() and copes with that.
    if (candidates.empty()) break;
    const int at = world().random().Range(0, static_cast<int>(candidates.size()));
    goods.push_back(candidates[static_cast<size_t>(at)]);
    // `candidates` refers to the pool itself, so this removal is what prevents repeats and lets
    // the next pass see that `unlike` is empty.
    candidates.erase(candidates.begin() + at);
  }
  // Until now the right good stands first; unshuffled, it would always rise in the first slot.
  return MyUtilities::MixMe(goods, 100);
}

void Dokkan_GamePlay::SpawnNewSabads(Enums::Mive correctFruit, Action onComplete) {
  StartSequence(SpawnNewSabads_Co(correctFruit, std::move(onComplete)));
}

Sequence Dokkan_GamePlay::SpawnNewSabads_Co(Enums::Mive correctFruit, Action onComplete) {
  // The old row must be gone before new baskets are added, because HideSabads ends by clearing
  // currentSabads and would otherwise drop the new ones too.
  co_await HideSabads(nullptr);                                             // 1
  const std::vector<Enums::Mive> goods = ChooseSabadGoods(correctFruit);    // 2
  Sounds::OneShot(chidehShodaneSabadhs);                                    // 3
  std::vector<TweenHandle> moved;
  for (size_t i = 0; i < goods.size() && i < sabadhaPosition.size(); ++i) { // 4
    Object* slot = sabadhaPosition[i].Get();
    if (!slot) continue;
    const Vec3 at = slot->position();
    Object& basket = world().Instantiate(sabadeMiveTemplate->object());
    basket.SetPosition({at.x, at.y - yShift4Sabad, at.z});
    basket.SetRotation(0);
    basket.SetActive(true);
    SabadeMive* sabad = basket.GetComponent<SabadeMive>();
    const int index = static_cast<int>(i);
    sabad->Initialize(goods[i], GetSabadSortingOrder(index), GetScaleCoefficient(index));
    currentSabads.push_back(Ref<SabadeMive>(sabad));
    moved.push_back(TweenMoveY(basket, at.y, duration2ShiftY).SetEase(Ease::OutBack));
    // Staggers the rise. With the default timings the sixth basket starts at 0.5 s and lands at
    // 0.8 s, so the wait for all tweens below still matters after the loop.
    co_await Wait(durationBetweenSpawningSabads);
  }
  co_await All(std::move(moved));                                           // 5
  Invoke(onComplete);                                                       // 6
}

// An empty row, as before the first customer, makes no sound and takes no time, yet still reports
// completion.
Sequence Dokkan_GamePlay::HideSabads(Action onComplete) {
  if (!currentSabads.empty()) {                                             // 1
    Sounds::OneShot(penhanShodaneSabadhs);
    std::vector<TweenHandle> moved;
    for (auto& s : currentSabads) {
      if (SabadeMive* sabad = s.Get()) {
        Object& basket = sabad->object();
        moved.push_back(TweenMoveY(basket, basket.position().y - yShift4Sabad, duration2ShiftY).SetEase(Ease::InBack));
      }
      co_await Wait(durationBetweenSpawningSabads);
    }
    co_await All(std::move(moved));
  }
  // Destroying waits until the whole row has sunk, so no basket vanishes in mid-motion.
  for (auto& s : currentSabads)                                             // 2
    if (SabadeMive* sabad = s.Get()) world().Destroy(sabad->object());
  currentSabads.clear();
  Invoke(onComplete);                                                       // 3
}

}  // namespace kudak
