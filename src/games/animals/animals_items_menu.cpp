/*
 * Fills the carousel's cells from the animal list and switches each cell between its "play" and
 * "idle" animations. SetMenu must run first: it gives the list view its cell provider, hooks the
 * drag and snap events and lets LateUpdate begin laying out cells. A tap does not go through the
 * menu object: the cell calls the running game directly with its own index.
 */
#include "games/animals/animals_items_menu.h"

#include "games/animals/animals_puzzle_gameplay.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "kit/carousel.h"
#include "kit/game_sounds.h"

namespace kudak {

// ---------------------------------------------------------------- cell

void AnimalMenuCell::Update() { loadedTime += world().deltaTime(); }

// May run again on a cell already in use, so the old click handler is removed first; otherwise one
// tap would also start the animal shown before. The handler holds the index by value.
void AnimalMenuCell::SetCellData(const AnimalData& d, int index) {
  cellData = d;
  cellIndex = index;
  if (SkeletalAnimation* skel = skelGraph.Get()) {
    skel->skeletonData = d.skelData;
    skel->Initialize(true);
  }
  if (Text* label = indexShower.Get()) label->object().SetActive(false);
  if (Button* b = button.Get()) {
    b->onClick.RemoveAll();
    b->onClick.Add([index] {
      Log::Info("animal cell " + std::to_string(index));
      if (AnimalsPuzzle_GamePlay* game = AnimalsPuzzle_GamePlay::Instance.Get()) game->StartGameFromSelectedIndex(index);
      Sounds::Click();
    });
  }
}

void AnimalMenuCell::SetCellToPlayAnimForMenu() {
  if (loadedTime <= 0.5f) return;  // a newly made cell does not speak
  speaking_.Stop();  // a turn still running would cut the new one short
  speaking_ = StartSequence(PlayForMenu_Co());
}

Sequence AnimalMenuCell::PlayForMenu_Co() {
  // The turn lasts as long as the spoken name, or 2 s without a clip: a 1.4 s name brings "idle"
  // back after 1.4 s.
  const double waitTime = cellData.audio ? cellData.audio->length : 2.0;
  if (SkeletalAnimation* skel = skelGraph.Get()) {
    skel->SetAnimation(0, "play", true);
    Sounds::OneShot(cellData.audio);
    skel->AddAnimation(0, "play", false, 0);
  }
  co_await Wait(waitTime);
  SetCellToIdleAnimForMenu();
}

void AnimalMenuCell::SetCellToIdleAnimForMenu() {
  if (SkeletalAnimation* skel = skelGraph.Get()) skel->SetAnimation(0, "idle", true);
}

// ---------------------------------------------------------------- menu

AnimalMenuCell* AnimalsItemsMenu::CellOf(const ListView::Item& item) const {
  return Carousel::CellOf<AnimalMenuCell>(item);
}

void AnimalsItemsMenu::SetMenu(const std::vector<AnimalData>& animals) {
  data = animals;
  ListView* view = listView.Get();
  if (!view) {
    Log::Error("animal menu without a carousel");
    return;
  }
  view->snapFinishThreshold = snapFinn;
  view->InitListView(-1, [this](ListView& lv, int index) { return ItemProvider(lv, index); });
  initialized = true;
  // Dropping the old subscriptions keeps a second SetMenu from making each drag and snap act
  // twice.
  carousel_.Clear();
  carousel_ += view->onBeginDrag.Add([this] {
    if (ListView* v = listView.Get())
      for (auto& item : v->ItemList())
        if (AnimalMenuCell* cell = CellOf(item)) cell->SetCellToIdleAnimForMenu();
  });
  carousel_ += view->onSnapFinished.Add([this] {
    ListView* v = listView.Get();
    const ListView::Item* nearest = v ? v->NearestItem() : nullptr;
    if (nearest)
      if (AnimalMenuCell* cell = CellOf(*nearest)) cell->SetCellToPlayAnimForMenu();
  });
  Carousel::WireArrows(previousButton.Get(), nextButton.Get(), [this](int step) { Jump(step); });
}

Object* AnimalsItemsMenu::ItemProvider(ListView& view, int index) {
  return Carousel::ProvideCell<AnimalMenuCell>(view, data, index);
}

// Clearing `initialized` stops the layout in LateUpdate until SetMenu runs again.
void AnimalsItemsMenu::ResetMenu() {
  if (ListView* v = listView.Get()) v->ResetListView();
  carousel_.Clear();
  initialized = false;
}

void AnimalsItemsMenu::Jump(int i) {
  if (ListView* v = listView.Get()) Carousel::JumpToCell(*v, i);
}

void AnimalsItemsMenu::LateUpdate() {
  ListView* v = listView.Get();
  if (!initialized || !v) return;
  Carousel::LayOutCells<AnimalMenuCell>(*v, scaleOffsetCoefficient, yPosOffsetCoefficient);
}

}  // namespace kudak
