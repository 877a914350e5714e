// A horizontal progress bar: a track and a fill.
#pragma once

#include "platform/ui/ui_graphic.h"

namespace kudak {

// Out-of-range values may be stored as they are; normalizedValue limits them when the bar is
// drawn.
class Slider : public UiGraphic {
  KUDAK_COMPONENT(Slider)

  float value = 0;
  float minValue = 0, maxValue = 1;
  Color backgroundColor{0.85f, 0.85f, 0.85f, 1};
  Color fillColor{0.2f, 0.7f, 0.3f, 1};

  // The base class blocks taps by default; a bar that just shows progress lets them through to
  // what lies below.
  Slider() { raycastTarget = false; }
  void Fields(FieldVisitor& v) override {
    v("value", value);
    v("minValue", minValue);
    v("maxValue", maxValue);
    v("backgroundColor", backgroundColor);
    v("fillColor", fillColor);
  }
  float normalizedValue() const;
  void Draw(const DrawContext& ctx, DrawItems& out) const override;
};

}  // namespace kudak
