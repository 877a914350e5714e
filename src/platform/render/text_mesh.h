// Text in the world (a number over a balloon, a label). Font size and box
// are in world units. `rtl` marks logical-order Persian text to be shaped
// right to left; text stored already shaped is shown as it stands.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/render/render.h"

namespace kudak {

class TextMesh : public Component, public Drawable {
  KUDAK_COMPONENT(TextMesh)

  std::string text;
  Font font;
  float fontSize = 0.5f;
  Color color{0, 0, 0, 1};
  bool rtl = false;
  TextAlign alignment = TextAlign::Center;
  Vec2 box{4, 1};
  std::string sortingLayer = "Default";
  int sortingOrder = 0;

  void Fields(FieldVisitor& v) override {
    v("text", text);
    v("font", font);
    v("fontSize", fontSize);
    v("color", color);
    v("rtl", rtl);
    v("alignment", alignment);
    v("box", box);
    v("sortingLayer", sortingLayer);
    v("sortingOrder", sortingOrder);
  }

  SortKey GetSortKey() const override;
  void Draw(const DrawContext& ctx, DrawItems& out) const override;
};

}  // namespace kudak
