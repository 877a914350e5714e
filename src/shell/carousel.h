// What the endless picture carousels of the game menus (animals, letters)
// share on top of the list view: an item index of any sign wrapped into
// the list, the shrinking and sinking of cells away from the snap centre,
// and the arrows that step by one cell. Each menu keeps its own cells and
// says what its centred cell does when the carousel comes to rest.
#pragma once

#include <functional>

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

// Steps by `i` cells: the item at (snapped index + i - 1) goes to the
// view's leading edge and the snap finishes at once, which centres the
// next cell when the view shows three.
void JumpToCell(ListView& view, int i);

// The arrows, each optional, with their earlier handlers removed: the
// previous one steps by -1, the next one by +1.
void WireArrows(Button* previousButton, Button* nextButton, std::function<void(int step)> jump);

}  // namespace kudak::Carousel
