// A scroll bar: `value` 0..1 positions a handle of `size` (a fraction of
// the track) along it. While `interactable`, a finger drives it: a press
// on the handle drags it, a press on the track beside the handle brings
// the handle's centre there at once and drags on from there. One finger at
// a time (the first to press it); a press that an element drawn above the
// bar takes (a panel's dim) is not the bar's. The bar then takes taps, so
// what lies below it does not see them. `onValueChanged` tells each change
// of `value` made through the bar or SetValue; writing `value` directly
// (a scene file, a restore) tells nobody.
#pragma once

#include "platform/core/action.h"
#include "platform/core/input.h"
#include "platform/ui/ui_graphic.h"

namespace kudak {

class Scrollbar : public UiGraphic {
  KUDAK_COMPONENT(Scrollbar)

  float value = 0;
  float size = 0.2f;
  bool interactable = true;
  Color trackColor{0.8f, 0.8f, 0.8f, 0.6f};
  Color handleColor{0.4f, 0.4f, 0.4f, 1};

  EventList<float> onValueChanged;

  void Fields(FieldVisitor& v) override {
    v("value", value);
    v("size", size);
    v("interactable", interactable);
    v("trackColor", trackColor);
    v("handleColor", handleColor);
  }
  bool TakesTaps() const override { return interactable; }

  // Clamps to 0..1; tells onValueChanged when the value changed.
  void SetValue(float v);
  bool isDragging() const { return pointer_ >= 0; }

  void OnEnable() override;
  void OnDisable() override;
  void Draw(const DrawContext& ctx, DrawItems& out) const override;

 private:
  // The handle's width and its left edge, in the bar's local units.
  float HandleWidth(const Rect& track) const;
  float HandleLeft(const Rect& track) const;
  // The value that puts the handle's left edge at local x.
  float ValueAt(const Rect& track, float handleLeft) const;
  void Press(const Pointer& p);

  Subscriptions pointers_;
  int pointer_ = -1;  // the finger driving the bar; -1: none
  float grab_ = 0;    // where on the handle that finger holds it, from its left edge
};

}  // namespace kudak
