// A scroll bar: `value` 0..1 positions a handle of `size` (a fraction of
// the track) along it.
#pragma once

#include "platform/ui/ui_graphic.h"

namespace kudak {

class Scrollbar : public UiGraphic {
  KUDAK_COMPONENT(Scrollbar)

  float value = 0;
  float size = 0.2f;
  Color trackColor{0.8f, 0.8f, 0.8f, 0.6f};
  Color handleColor{0.4f, 0.4f, 0.4f, 1};

  Scrollbar() { raycastTarget = false; }
  void Fields(FieldVisitor& v) override {
    v("value", value);
    v("size", size);
    v("trackColor", trackColor);
    v("handleColor", handleColor);
  }
  void Draw(const DrawContext& ctx, std::vector<DrawItem>& out) const override;
};

}  // namespace kudak
