// A UI picture with a colour and a fill amount (horizontal, vertical or
// radial fills), sized by its RectTransform.
#pragma once

#include "platform/scene/asset.h"
#include "platform/ui/ui_graphic.h"

namespace kudak {

enum class FillMethod : int32_t { None = 0, Horizontal = 1, Vertical = 2, Radial360 = 3 };

class Image : public UiGraphic {
  KUDAK_COMPONENT(Image)

  Sprite sprite;
  Color color{1, 1, 1, 1};
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1;
  int fillOrigin = 0;
  bool preserveAspect = false;

  void Fields(FieldVisitor& v) override {
    v("sprite", sprite);
    v("color", color);
    v("fillMethod", fillMethod);
    v("fillAmount", fillAmount);
    v("fillOrigin", fillOrigin);
    v("preserveAspect", preserveAspect);
    v("raycastTarget", raycastTarget);
  }
  void Draw(const DrawContext& ctx, DrawItems& out) const override;
};

}  // namespace kudak
