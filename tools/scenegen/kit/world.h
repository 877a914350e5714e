// World objects (units: 1 = 100 reference pixels at the standard camera):
// sprites, hit areas and touch blockers.
#pragma once

#include <string>

#include "kit/objects.h"

namespace scenegen::kit {

// A sprite drawn at a size; a higher sorting order draws above lower ones.
Json Sprite(const std::string& sprite, double w, double h, int sortingOrder);
// A box hit area, centred on its object or shifted by an offset.
Json BoxArea(double w, double h);
Json BoxArea(double w, double h, double offsetX, double offsetY);
// A pale rounded veil on the hit layer "BlockTouch": drawn above the board,
// it takes the touches meant for what lies under it.
Json TouchBlocker(const std::string& name, double x, double y, double w, double h);

}  // namespace scenegen::kit
