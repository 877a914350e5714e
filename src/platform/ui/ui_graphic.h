// The base of the drawn widgets: a component that draws and may block
// taps to what lies below it.
#pragma once

#include "platform/core/component.h"
#include "platform/render/render.h"

namespace kudak {

// Unlike world drawing, UI draws in hierarchy order: the sort key only
// matters to hit tests, which use the position in the canvas.
class UiGraphic : public Component, public Drawable {
 public:
  bool raycastTarget = true;  // blocks taps to what lies below
  // Whether it takes taps now (a widget that reads the pointer may decide
  // by its own state instead of raycastTarget).
  virtual bool TakesTaps() const { return raycastTarget; }
  SortKey GetSortKey() const override { return {}; }
};

}  // namespace kudak
