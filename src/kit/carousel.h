// What the endless picture carousels of the game menus (animals, letters)
// share on top of the list view: an item index of any sign wrapped into
// the list, the shrinking and sinking of cells away from the snap centre,
// and the arrows that step by one cell. Each menu keeps its own cells and
// says what its centred cell does when the carousel comes to rest.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/ui/button.h"
#include "platform/ui/list_view.h"

namespace kudak::Carousel {

// `index` wrapped into 0 .. n - 1 so that the list repeats both ways: -1 is
// the last entry, -n the first, n the first again. n must be positive.
int WrapIndex(int index, int n);

// Every shown cell's content at scale 1 - |d| / scaleOffsetCoefficient
// (clamped to 0.2 .. 1) and lowered to 1 - |d| / yPosOffsetCoefficient
// (0.01 for a zero divisor) unless the cell's own Y is lower; d is the
// cell's distance from the snap centre, refreshed first. `contentOf`
// gives a cell's content root, or null to leave the cell alone.
void LayOutCells(ListView& view, const std::function<Object*(Object& cell)>& contentOf, int scaleOffsetCoefficient,
                 float yPosOffsetCoefficient);

// The cell component of a shown item, or null.
template <class Cell>
Cell* CellOf(const ListView::Item& item) {
  Object* o = item.cell.Get();
  return o ? o->GetComponent<Cell>() : nullptr;
}

void LogCellWithout(std::string_view cellType);

// The item provider of a menu: the entry at the wrapped index in a cell
// from the view's template, filled with SetCellData(entry, index); no
// cell for an empty entry or an empty list.
template <class Cell, class Entry>
Object* ProvideCell(ListView& view, const std::vector<Entry>& data, int index) {
  if (data.empty()) return nullptr;
  const int cellIndex = WrapIndex(index, static_cast<int>(data.size()));
  const Entry& entry = data[static_cast<size_t>(cellIndex)];
  if (entry.Empty()) return nullptr;
  Object* cellObject = view.NewListViewItem();
  Cell* cell = cellObject ? cellObject->GetComponent<Cell>() : nullptr;
  if (!cell) {
    LogCellWithout(Cell::kTypeName);
    return nullptr;
  }
  cell->SetCellData(entry, cellIndex);
  return cellObject;
}

// The same for menus whose cells keep their content root in
// `mContentRootObj`.
template <class Cell>
void LayOutCells(ListView& view, int scaleOffsetCoefficient, float yPosOffsetCoefficient) {
  LayOutCells(
      view,
      [](Object& cellObject) -> Object* {
        Cell* cell = cellObject.GetComponent<Cell>();
        return cell ? cell->mContentRootObj.Get() : nullptr;
      },
      scaleOffsetCoefficient, yPosOffsetCoefficient);
}

// Steps by `i` cells: the item at (snapped index + i - 1) goes to the
// view's leading edge and the snap finishes at once, which centres the
// next cell when the view shows three.
void JumpToCell(ListView& view, int i);

// The arrows, each optional, with their earlier handlers removed: the
// previous one steps by -1, the next one by +1.
void WireArrows(Button* previousButton, Button* nextButton, std::function<void(int step)> jump);

}  // namespace kudak::Carousel
