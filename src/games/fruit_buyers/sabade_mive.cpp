/*
 * Sets up a basket for a given good by switching its pictures on and off, so the same object can
 * be set up again. Initialize leans on FindPicture for the good and on ShowAt for the draw order,
 * and dead references in either list are skipped.
 */
#include "games/fruit_buyers/sabade_mive.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/sprite_renderer.h"

namespace kudak {
namespace {
void ShowAt(Object& picture, int sortingOrder) {
  picture.SetActive(true);
  if (auto* sprite = picture.GetComponent<SpriteRenderer>()) sprite->sortingOrder = sortingOrder;
}
}  // namespace

void SabadeMive::Fields(FieldVisitor& v) {
  v("sabadha", sabadha);
  v("mives", mives);
  v("currentFruitType", currentFruitType);
}

FruitType* SabadeMive::FindPicture(Enums::Mive miveType) const {
  // The first live match wins, so a second picture of the same good would stay hidden.
  for (const auto& m : mives)
    if (FruitType* f = m.Get(); f && f->fruitType == miveType) return f;
  return nullptr;
}

void SabadeMive::Initialize(Enums::Mive miveType, int sortingOrder, int scaleCoefficient) {
  currentFruitType = miveType;                                              // 1
  // Pictures left from an earlier call go dark first; otherwise two baskets or two goods could
  // show at once.
  for (auto& s : sabadha)                                                   // 2
    if (Object* o = s.Get(); o && o->activeSelf()) o->SetActive(false);
  for (auto& m : mives)
    if (FruitType* f = m.Get(); f && f->object().activeSelf()) f->object().SetActive(false);
  if (!sabadha.empty()) {                                                   // 3
    const int pick = world().random().Range(0, static_cast<int>(sabadha.size()));
    if (Object* basket = sabadha[static_cast<size_t>(pick)].Get()) ShowAt(*basket, sortingOrder);
  }
  // With sortingOrder 4 the basket draws at 4 and the good at 5. A missing good is only logged:
  // the basket stays up and currentFruitType already names the good.
  if (FruitType* good = FindPicture(miveType)) ShowAt(good->object(), sortingOrder + 1);  // 4
  else Log::Error("Chonin mive ee nadarim valla.");
  Vec3 scale = object().localScale();                                       // 5
  // The coefficient replaces x instead of multiplying it, so a second call with -1 stays mirrored.
  scale.x = static_cast<float>(scaleCoefficient);
  object().SetLocalScale(scale);
}

}  // namespace kudak
