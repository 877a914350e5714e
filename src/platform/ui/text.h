// A UI text: left-to-right, or a right-to-left field that shapes
// logical-order Persian, sized by its RectTransform.
#pragma once

#include <string>

#include "platform/scene/asset.h"
#include "platform/ui/ui_graphic.h"

namespace kudak {

class Text : public UiGraphic {
  KUDAK_COMPONENT(Text)

  std::string text;
  Font font;
  float fontSize = 48;
  Color color{0, 0, 0, 1};
  TextAlign alignment = TextAlign::Center;
  bool rtl = false;

  Text() { raycastTarget = false; }
  void Fields(FieldVisitor& v) override {
    v("text", text);
    v("font", font);
    v("fontSize", fontSize);
    v("color", color);
    v("alignment", alignment);
    v("rtl", rtl);
    v("raycastTarget", raycastTarget);
  }
  void Draw(const DrawContext& ctx, DrawItems& out) const override;
};

}  // namespace kudak
