/*
 * Combines a button's own switches, its place in the object tree and its canvas into one answer.
 */
#include "shell/way_on.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/ui/canvas.h"

namespace kudak {

bool CanBeTapped(const Button& button) {
  const Object& o = button.object();
  return button.isActiveAndEnabled() && button.interactable && o.activeInHierarchy() && CanvasOf(o) != nullptr;
}

// The result is returned as well as logged, so the caller decides how to go on.
bool CheckWayOn(const Button& button, std::string_view scene, std::string_view what) {
  if (CanBeTapped(button)) return true;
  Log::Error(std::string(scene) + ": the " + std::string(what) + " " + button.object().Path() +
             " cannot be seen or touched (hidden, off any canvas, or switched off)");
  return false;
}

}  // namespace kudak
