// Whether a child can reach a scene's way on: a button shown with every
// parent, on a canvas and taking taps. A damaged scene file can leave a
// button that loads fine and still never reaches a finger (a parent
// hidden, the canvas gone); the scene that relies on it says so.
#pragma once

#include <string_view>

#include "platform/ui/button.h"

namespace kudak {

bool CanBeTapped(const Button& button);
// CanBeTapped, with an error line naming the scene and the button when not.
bool CheckWayOn(const Button& button, std::string_view scene, std::string_view what);

}  // namespace kudak
