/*
 * Feeds the letter list to a looping list view and turns taps and stops of the scroll into game
 * starts and spoken names. SetMenu copies the letters, hooks up the view and allows LateUpdate to
 * lay out cards; the view then asks for cells by index through OnGetItemByIndex. A tapped card
 * reaches the game through its static Instance rather than through the menu.
 */
#include "games/alphabet/alphabets_items_menu.h"

#include <string>

#include "games/alphabet/alphabet_tarkib_gameplay.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "kit/carousel.h"
#include "kit/game_sounds.h"

namespace kudak {

// ---------------------------------------------------------------- card

void AlphabetMenuCell::Update() { loadedTime += world().deltaTime(); }

void AlphabetMenuCell::SetCellData(const AlphabetData& d, int index) {
  cellData = d;
  cellIndex = index;
  if (Image* picture = image.Get()) picture->sprite = d.sprite;
  // cellIndex has to be set before InitializeButton, which copies it into the click handler.
  SetCellNumber(index);
  InitializeButton();
}

// The number is ignored: the label is just hidden.
void AlphabetMenuCell::SetCellNumber(int) {
  if (Text* label = indexShower.Get()) label->object().SetActive(false);
}

void AlphabetMenuCell::InitializeButton() {
  Button& b = *button;
  // A cell given new data would otherwise keep its old handler too, and one tap would start two
  // letters.
  b.onClick.RemoveAll();
  const int index = cellIndex;
  b.onClick.Add([index] {
    Log::Info("letter card " + std::to_string(index));
    if (AlphabetTarkib_GamePlay* game = AlphabetTarkib_GamePlay::Instance.Get()) game->StartGameFromSelectedIndex(index);
    Sounds::Click();
  });
}

void AlphabetMenuCell::SetCellToPlayAudioName() {
  if (loadedTime > 0.5f) Sounds::OneShot(cellData.audio);  // a card just made stays silent
}

// ---------------------------------------------------------------- carousel

void AlphabetsItemsMenu::SetMenu(const std::vector<AlphabetData>& letters) {
  data = letters;
  ListView& view = *listView;
  view.snapFinishThreshold = snapFinn;
  view.InitListView(-1, [this](ListView& lv, int index) { return OnGetItemByIndex(lv, index); });
  initialized = true;
  // Drops the handler of an earlier SetMenu, so a card is not told twice to say its name.
  carousel_.Clear();
  carousel_ += view.onSnapFinished.Add([this] {
    const ListView::Item* nearest = listView->NearestItem();
    // Nothing is said when there is no nearest item or it carries no cell.
    if (AlphabetMenuCell* cell = nearest ? Carousel::CellOf<AlphabetMenuCell>(*nearest) : nullptr)
      cell->SetCellToPlayAudioName();
  });
  Carousel::WireArrows(previousButton.Get(), nextButton.Get(), [this](int step) { JumpToCell(step); });
}

Object* AlphabetsItemsMenu::OnGetItemByIndex(ListView& view, int index) {
  return Carousel::ProvideCell<AlphabetMenuCell>(view, data, index);
}

void AlphabetsItemsMenu::JumpToCell(int i) { Carousel::JumpToCell(*listView, i); }

// Ends the spoken names and, through initialized, the card layout until SetMenu runs again; the
// copied letters stay in data.
void AlphabetsItemsMenu::ResetMenu() {
  listView->ResetListView();
  carousel_.Clear();
  initialized = false;
}

// After every other per-frame step, so the cards follow this frame's scroll.
void AlphabetsItemsMenu::LateUpdate() {
  if (!initialized) return;
  Carousel::LayOutCells<AlphabetMenuCell>(*listView, scaleOffsetCoefficient, yPosOffsetCoefficient);
}

}  // namespace kudak
