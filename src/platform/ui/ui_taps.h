// Taps on the user interface: a press and a release on the same button,
// topmost first. The input system applies each frame's pointer events and
// tells this router of every press as it is applied and of every release
// after the gesture events, so a drag seen in the frame's moves can still
// cancel the tap it started with. A canvas makes the router as it wakes.
#pragma once

#include <vector>

#include "platform/core/action.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"

namespace kudak {

class Button;
class Object;

class UiTaps : public WorldSystem {
 public:
  explicit UiTaps(World& world);

  // The topmost user-interface element under a screen point that takes taps
  // (a button, or a graphic that blocks); nullptr when none.
  Object* RaycastUi(Vec2 screen) const;
  // Whether an element that takes taps and is drawn above `target` (not
  // inside it) lies under the point: a widget that reads the pointer
  // itself asks this, so it stays behind a panel as buttons do.
  bool BlockedAbove(Vec2 screen, const Object& target) const;
  // Forgets a pointer's pending tap (a list view took the press as a drag).
  void CancelUiPress(int pointer);

 private:
  void Pressed(int pointer, Vec2 p);
  void Released(int pointer, Vec2 p);

  struct Press {
    int pointer;
    Ref<Button> button;
  };
  std::vector<Press> presses_;
  Subscription pressed_, released_;
};

}  // namespace kudak
