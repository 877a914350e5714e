// The on/off switch of the settings panel: a knob that slides across its
// frame, a background colour per state and an icon per state. A tap asks
// for a change on the next frame; the change calls the action before the
// click sound, so turning effects off is silent and turning them on clicks.
#pragma once

#include "platform/core/action.h"
#include "platform/ui/canvas.h"
#include "platform/core/component.h"
#include "platform/ui/image.h"

namespace kudak {

class ToggleController : public Component {
  KUDAK_COMPONENT(ToggleController)

  bool isOn = false;
  bool isEnable = true;
  Color onColorBg{0.3f, 0.8f, 0.4f, 1};
  Color offColorBg{0.75f, 0.75f, 0.75f, 1};
  Color NoEnableBg{0.5f, 0.5f, 0.5f, 1};
  Ref<Image> toggleBgImage;
  Ref<RectTransform> toggle;  // the frame; its width bounds the knob's travel
  Ref<Object> handle;         // the knob
  float handleOffset = 0;
  Ref<Object> onIcon, offIcon;  // each with an alpha group
  float onPosX = 0, offPosX = 0;
  bool switching = false;
  ActionOf<bool> onTogglePressed;

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override { m("Switching", [this] { Switching(); }); }
  void Update() override;

  void Initialize(bool on, ActionOf<bool> onPressed);
  void Switching();
};

}  // namespace kudak
