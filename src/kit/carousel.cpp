/*
 * Arithmetic and wiring for a list that repeats without end: wrapping indices, scaling and
 * lowering cells by their distance from the snap centre, and moving by a step when an arrow is
 * clicked. It keeps no state; positions are read from the list view on each call.
 */
#include "kit/carousel.h"

#include <algorithm>
#include <cmath>

#include <string>

#include "platform/core/log.h"
#include "platform/core/object.h"

namespace kudak::Carousel {

// The 1 added before % and taken off after keeps negative multiples of n in range: with n = 5, -5
// gives 5 + (-4) - 1 = 0, where n + index % n would give 5.
int WrapIndex(int index, int n) {
  // C++'s % keeps the sign of the dividend; n + ((index + 1) % n) - 1 maps
  // -1 to n - 1 and -n to 0.
  return index >= 0 ? index % n : n + ((index + 1) % n) - 1;
}

void LayOutCells(ListView& view, const std::function<Object*(Object& cell)>& contentOf, int scaleOffsetCoefficient,
                 float yPosOffsetCoefficient) {
  view.UpdateAllShownItemSnapData();
  const float scaleDivisor = scaleOffsetCoefficient ? static_cast<float>(scaleOffsetCoefficient) : 1.0f;
  const float yDivisor = yPosOffsetCoefficient == 0 ? 0.01f : yPosOffsetCoefficient;
  for (const auto& item : view.ItemList()) {
    Object* cell = item.cell.Get();
    Object* root = cell ? contentOf(*cell) : nullptr;
    if (!root) continue;
    const float d = std::fabs(item.distanceWithViewPortSnapCenter);
    // With a divisor of 400, a cell 100 away gets 0.75 and one 400 away gets 0, raised to 0.2.
    const float s = std::clamp(1 - d / scaleDivisor, 0.2f, 1.0f);
    root->SetLocalScale({s, s, 1});
    const float y = std::min(1 - d / yDivisor, cell->localPosition().y);
    const Vec3 p = root->localPosition();
    root->SetLocalPosition({p.x, y, p.z});
  }
}

void LogCellWithout(std::string_view cellType) {
  Log::Error("the carousel's cell template has no " + std::string(cellType));
}

void JumpToCell(ListView& view, int i) {
  const ListView::Item* nearest = view.NearestItem();
  if (!nearest) return;
  // From snapped item 5, a step of 1 puts item 5 at the edge and a step of -1 puts item 3 there.
  view.MovePanelToItemIndex(nearest->index + i - 1, 0);
}

void WireArrows(Button* previousButton, Button* nextButton, std::function<void(int step)> jump) {
  if (previousButton) {
    // Clearing first keeps a repeated call from making one click step twice.
    previousButton->onClick.RemoveAll();
    previousButton->onClick.Add([jump] { jump(-1); });
  }
  if (nextButton) {
    nextButton->onClick.RemoveAll();
    nextButton->onClick.Add([jump] { jump(1); });
  }
}

}  // namespace kudak::Carousel
