// User-interface widgets, as data: images (colour, fill amount), texts
// (right-to-left shaping for logical-order Persian), buttons with a list of
// tap handlers, sliders and scroll bars. Sizes come from the object's
// RectTransform. Taps are routed by the input system (input.h).
#pragma once

#include <string>

#include "platform/action_list.h"
#include "platform/asset.h"
#include "platform/component.h"
#include "platform/render.h"

namespace kudak {

// Unlike world drawing, UI draws in hierarchy order: the sort key only
// matters to hit tests, which use the position in the canvas.
class UiGraphic : public Component, public Drawable {
 public:
  bool raycastTarget = true;  // blocks taps to what lies below
  SortKey GetSortKey() const override { return {}; }
};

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
  void Draw(const DrawContext& ctx, std::vector<DrawItem>& out) const override;
};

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
  void Draw(const DrawContext& ctx, std::vector<DrawItem>& out) const override;
};

class Button : public Component {
  KUDAK_COMPONENT(Button)

  ActionList onClick;
  bool interactable = true;

  void Fields(FieldVisitor& v) override {
    v("onClick", onClick);
    v("interactable", interactable);
  }
  void Methods(MethodVisitor& m) override {
    m("Click", [this] { onClick.Invoke(); });
  }
};

// A horizontal progress bar drawn from its RectTransform: a track and a fill.
class Slider : public UiGraphic {
  KUDAK_COMPONENT(Slider)

  float value = 0;
  float minValue = 0, maxValue = 1;
  Color backgroundColor{0.85f, 0.85f, 0.85f, 1};
  Color fillColor{0.2f, 0.7f, 0.3f, 1};

  Slider() { raycastTarget = false; }
  void Fields(FieldVisitor& v) override {
    v("value", value);
    v("minValue", minValue);
    v("maxValue", maxValue);
    v("backgroundColor", backgroundColor);
    v("fillColor", fillColor);
  }
  float normalizedValue() const;
  void Draw(const DrawContext& ctx, std::vector<DrawItem>& out) const override;
};

// A scroll bar: `value` 0..1 positions a handle of `size` (a fraction of the
// track) along it.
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
