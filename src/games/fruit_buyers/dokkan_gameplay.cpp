/*
 * Serves customers one after another: each walks in, asks for one good and leaves once the child
 * has dragged a copy of it from a basket onto them. The outer sequence drops what the stall cannot
 * serve, starts a visit and waits for roundComplete; the visit in turn waits for
 * purchaseCompleted, which the touch side raises after a correct hand-over. canDrag opens when the
 * customer arrives and shuts at the right choice. The finger carries a fresh copy, destroyed after
 * its drop or its flight back.
 */
#include "games/fruit_buyers/dokkan_gameplay.h"

#include <string>

#include "platform/anim/tween.h"
#include "platform/core/await.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/physics2d.h"
#include "kit/celebrations.h"
#include "rewards/coin_credit.h"
#include "kit/game_sounds.h"
#include "kit/my_touch_manager.h"
#include "kit/my_utilities.h"

namespace kudak {
namespace {
constexpr int kMiveCount = 39;

Collider2D* HitOnLayer(World& w, Vec2 point, const char* layer) {
  // Turns the layer's index into a one-bit mask, so index 9 would give 512 and only colliders on
  // that layer can be hit.
  return w.System<Physics2D>().OverlapPoint(point, 1u << w.LayerIndex(layer));
}

std::string NameOf(Enums::Mive m) { return "good " + std::to_string(static_cast<int>(m)); }
}  // namespace

void Dokkan_GamePlay::Fields(FieldVisitor& v) {
  v("draggedFruitShiftAmount", draggedFruitShiftAmount);
  // The places and the basket template are marked required because the sequences below use them
  // without a null test.
  v.Required("startPosition", startPosition);
  v.Required("frontPosition", frontPosition);
  v.Required("endPosition", endPosition);
  v("inOutWalkDuration", inOutWalkDuration);
  v("kharidarha", kharidarha);
  v("draggedFruits", draggedFruits);
  v("winAnimPanel", winAnimPanel);
  v("winSound", winSound);
  v("entekhabeBad", entekhabeBad);
  v.Required("sabadeMiveTemplate", sabadeMiveTemplate);
  v("sabadhaPosition", sabadhaPosition);
  v("duration2ShiftY", duration2ShiftY);
  v("durationBetweenSpawningSabads", durationBetweenSpawningSabads);
  v("yShift4Sabad", yShift4Sabad);
  v("chidehShodaneSabadhs", chidehShodaneSabadhs);
  v("penhanShodaneSabadhs", penhanShodaneSabadhs);
  v("lookAlikes", lookAlikes);
  v("currentKharidar", currentKharidar);
  v("canDrag", canDrag);
  v("purchaseCompleted", purchaseCompleted);
  v("roundComplete", roundComplete);
  v("winned", winned);
  v("draggedFruit", draggedFruit);
  v("selectedObject", selectedObject);
  v("selectedStartPosition", selectedStartPosition);
  v("currentSabads", currentSabads);
  v("totalAvailableTypes", totalAvailableTypes);
  PlayableFields(v);
}

void Dokkan_GamePlay::Methods(MethodVisitor& m) {
  PlayableMethods(m);
  m("WinSection", [this] { WinSection(); });
}

// ---------------------------------------------------------------- lifecycle

void Dokkan_GamePlay::Start() {
  StartSequence(Start_Co());
}

// A good needs a voice line, a loose copy and a basket picture. The first one missing is logged
// and settles the answer, so one log line may stand for several gaps.
bool Dokkan_GamePlay::CanServe(const Kharidar& kharidar, const Abillity& abillity) const {
  const std::string who = "customer '" + kharidar.object().name + "': " + NameOf(abillity.miveType);
  if (!abillity.purchaseDialog) {
    Log::Error(who + " has no voice line to ask for it; it is not asked for");
    return false;
  }
  if (!FindDraggedTemplate(abillity.miveType)) {
    Log::Error(who + " has no loose copy to hand over; it is not asked for");
    return false;
  }
  if (SabadeMive* t = sabadeMiveTemplate.Get(); t && !t->FindPicture(abillity.miveType)) {
    Log::Error(who + " has no basket picture; it is not asked for");
    return false;
  }
  return true;
}

Sequence Dokkan_GamePlay::Start_Co() {
  HideCelebration(winAnimPanel);                                            // 1
  totalAvailableTypes.clear();                                              // 2
  // Fills in the values 0 .. 38, so kMiveCount has to follow the range of the enum.
  for (int i = 0; i < kMiveCount; ++i) totalAvailableTypes.push_back(static_cast<Enums::Mive>(i));
  for (auto& k : kharidarha)                                                // 3
    if (Kharidar* kharidar = k.Get()) kharidar->object().SetActive(false);
  // Both checks leave before the first wait, so no customer is started at a stall that cannot set
  // out its row.
  if (sabadhaPosition.size() < static_cast<size_t>(kSabadCount) || sabadeMiveTemplate->sabadha.empty()) {
    Log::Error("the stall has " + std::to_string(sabadhaPosition.size()) + " basket slots and " +
               std::to_string(sabadeMiveTemplate->sabadha.size()) +
               " basket pictures; it needs six slots and a picture to set out a row. Leaving the game");
    ExitLevel();
    co_return;
  }
  for (auto& slot : sabadhaPosition)
    if (!slot) {
      Log::Error("a basket slot of the stall is not in the scene; leaving the game");
      ExitLevel();
      co_return;
    }
  co_await Wait(2);                                                         // 4
  co_await PlayAllPurchasrs_Co();                                           // 5
}

// ---------------------------------------------------------------- the shop

Sequence Dokkan_GamePlay::PlayAllPurchasrs_Co() {
  // The shuffled order is stored back into the list itself, which the loop below then walks.
  kharidarha = MyUtilities::MixMe(kharidarha, 100);                         // 1
  for (Ref<Kharidar>& k : kharidarha) {                                     // 2
    Kharidar* kharidar = k.Get();
    if (!kharidar) {
      Log::Error("a customer of the list is not in the scene; going on with the next");
      continue;
    }
    // Removes the goods from the customer's own list before InitKharidar runs, so the visit starts
    // from what the stall can serve.
    std::erase_if(kharidar->abillities, [&](const Abillity& a) { return !CanServe(*kharidar, a); });
    if (kharidar->abillities.empty()) {
      Log::Error("customer '" + kharidar->object().name + "' has no Abillity the stall can serve; left out");
      continue;
    }
    // Customers left out have already moved on above, so the wait below belongs to a visit that
    // was really started and will raise the flag.
    roundComplete = false;
    StartSequence(PlayCurrentPurchaser_Co(k));
    co_await Until([this] { return roundComplete; });
  }
  winned = true;                                                            // 3
  WinSection();
}

Sequence Dokkan_GamePlay::PlayCurrentPurchaser_Co(Ref<Kharidar> kharidar) {
  kharidar->object().SetActive(true);                                       // 1
  purchaseCompleted = false;
  roundComplete = false;
  currentKharidar = kharidar;
  // Settles the good asked for before the baskets are set out, since SpawnNewSabads is given it.
  const Enums::Mive correctFruit = kharidar->InitKharidar();                // 2
  // The walk is not awaited, so the baskets are set out meanwhile. canDrag opens in the walk's
  // callback, so a basket already standing there does not react until the customer is at the
  // front.
  kharidar->MoveTo(startPosition->position(), frontPosition->position(),   // 3
                   inOutWalkDuration, WalkMode::Incomming, [this] { canDrag = true; });
  SpawnNewSabads(correctFruit, nullptr);                                    // 4
  co_await Until([this] { return purchaseCompleted; });                     // 5
  co_await Wait(0.2);                                                       // 6
  // Shut for the walk out and until the next customer's arrival opens it again.
  canDrag = false;                                                          // 7
  // The customer may have gone during the waits. No walk out would then raise roundComplete, so it
  // is raised here to keep the shop going.
  if (!kharidar) {
    roundComplete = true;
    co_return;
  }
  // Coins, the end of the round and the hiding all wait for the end of this walk, so the next
  // customer does not come in before this one has left.
  kharidar->MoveTo(frontPosition->position(), endPosition->position(), inOutWalkDuration, WalkMode::Outcomming,
                   [this, kharidar] {
                     CreditCoins(kCoinsPerKharidar);
                     roundComplete = true;
                     if (kharidar) kharidar->object().SetActive(false);
                   });
}

// ---------------------------------------------------------------- touches

DraggedFruit* Dokkan_GamePlay::FindDraggedTemplate(Enums::Mive type) const {
  for (const auto& t : draggedFruits)
    if (DraggedFruit* d = t.Get(); d && d->type == type) return d;
  return nullptr;
}

void Dokkan_GamePlay::OnPressed(Vec2 position) {
  // One copy at a time: a second finger's press is ignored while one is held.
  if (!canDrag || selectedObject || pause.isActivePausePanel) return;       // 1
  const Vec2 point = MyUtilities::GetWorldPosition(position);
  Collider2D* hit = HitOnLayer(world(), point, "SabadeMive");               // 2
  if (!hit) return;
  SabadeMive* basket = hit->object().GetComponent<SabadeMive>();            // 3
  if (!basket) return;
  DraggedFruit* source = FindDraggedTemplate(basket->currentFruitType);
  if (!source) {
    Log::Error("Chonin mive ee nadarim.");
    return;
  }
  // The listed fruit is only a template: each press makes a new copy, so the same basket can be
  // used again. The copy is turned upright and switched on whatever state the template was in.
  Object& copy = world().Instantiate(source->object());                    // 4
  const Vec2 at = point + draggedFruitShiftAmount;
  copy.SetPosition({at.x, at.y, 0});
  copy.SetRotation(0);
  copy.SetActive(true);
  selectedObject = copy;
  draggedFruit = Ref<DraggedFruit>(copy.GetComponent<DraggedFruit>());
  if (DraggedFruit* d = draggedFruit.Get()) d->SetDragOptions();
  // Takes the basket's position, not the finger's, so a refused copy flies back to the basket it
  // came from.
  selectedStartPosition = MyUtilities::ConvertToVector2(basket->object().position());  // 5
}

void Dokkan_GamePlay::OnUpdated(Vec2 position) {
  Object* copy = selectedObject.Get();
  if (!copy) return;
  const Vec2 at = MyUtilities::GetWorldPosition(position) + draggedFruitShiftAmount;
  copy->SetPosition({at.x, at.y, 0});
}

// Only lets go of the references; the copy itself lives on until a callback destroys it. Emptying
// selectedObject is what lets OnPressed take the next one.
void Dokkan_GamePlay::ForgetCopy() {
  draggedFruit = nullptr;
  selectedObject = nullptr;
}

void Dokkan_GamePlay::FlyBack(Object& copy) {
  // Read once at the start, so a new press that changes selectedStartPosition does not redirect a
  // copy already in flight.
  const Vec2 home = selectedStartPosition.value_or(MyUtilities::ConvertToVector2(copy.position()));
  Ref<Object> ref(copy);
  TweenMove(copy, {home.x, home.y, 0}, 0.5f).OnComplete([ref] {
    if (Object* o = ref.Get()) o->world().Destroy(*o);
  });
}

void Dokkan_GamePlay::OnReleased(Vec2 position) {
  Object* copy = selectedObject.Get();
  DraggedFruit* fruit = draggedFruit.Get();
  if (!copy || !fruit) {
    ForgetCopy();
    return;
  }
  const Vec2 point = MyUtilities::GetWorldPosition(position);
  // Tests the finger's own point, without the shift that the copy is drawn with.
  Collider2D* hit = HitOnLayer(world(), point, "Kharidar");
  Kharidar* kharidar = currentKharidar.Get();
  if (!hit || !kharidar) {
    // The local pointer still reaches the copy after the references are emptied, so it can be sent
    // back.
    ForgetCopy();
    FlyBack(*copy);
    Sounds::OneShot(entekhabeBad);
    return;
  }
  if (kharidar->currentAbillity.miveType == fruit->type) {
    // Shut before the animations start, so no second copy can be taken while this one is being
    // handed over.
    canDrag = false;
    // Handed over: it sinks into the customer's basket, drawn just under the
    // basket's front while "drop" plays.
    if (SkeletalAnimation* look = fruit->skelAnim.Get()) look->sortingOrder = Kharidar::kBasketOnTable - 1;
    const Vec3 basket = kharidar->BasketPosition();
    // Aims 0.45 above the basket's own point while shrinking to 0.7: a basket at y = -2 gives a
    // target of -1.55, reached in 0.35 s.
    TweenMove(*copy, {basket.x, basket.y + 0.45f, basket.z}, 0.35f);
    TweenScale(*copy, 0.7f, 0.35f);
    Ref<Object> ref(*copy);
    // The copy is destroyed from this callback and not at the end of the two tweens.
    fruit->SetDropOptions(true, [ref] {
      if (Object* o = ref.Get()) o->world().Destroy(*o);
    });
    Ref<Kharidar> served(*kharidar);
    // The farewell is started from the callback of the correct reaction, and its own callback
    // raises purchaseCompleted, which wakes the waiting visit. The Ref is tested between the two
    // because the customer may have gone.
    kharidar->PlayCorrectSelectAnim([this, served] {
      if (!served) return;
      served->PlayGoodbuyAnim([this] { purchaseCompleted = true; });
    });
    ForgetCopy();
    selectedStartPosition.reset();
    return;
  }
  // canDrag stays open after a wrong good, so the child can try again while this copy flies back.
  // The customer reacts here; the wrong-choice sound above is for a copy let go away from them.
  ForgetCopy();
  FlyBack(*copy);
  kharidar->PlayIncorrectSelectAnim(nullptr);
}

// ---------------------------------------------------------------- win and panels

void Dokkan_GamePlay::WinSection() { Win(WinSection_Co()); }

Sequence Dokkan_GamePlay::WinSection_Co() {
  co_await WinPanel_Co(winAnimPanel, winSound);                             // 1-3
  // Reached once the panel's sequence has ended, so leaving does not cut the celebration short.
  LeaveAfterWin();                                                          // 4
}

}  // namespace kudak
