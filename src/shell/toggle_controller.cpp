/*
 * Shows a two-state switch and flips it on request. Initialize sets the state and the callback and
 * works out the knob's two resting positions from the layout. Switching only raises a flag; Update
 * consumes it, flips isOn, reports the new value and starts the tweens.
 */
#include "shell/toggle_controller.h"

#include "platform/core/log.h"
#include "platform/anim/tween.h"
#include "kit/audio_controller.h"

namespace kudak {
namespace {
void SetIconAlpha(Object* icon, float alpha, float duration) {
  if (!icon) return;
  if (auto* g = icon->GetComponent<CanvasGroup>()) TweenFade(*g, alpha, duration);
}
void ShowIcon(Object* icon, bool shown) {
  if (icon) icon->SetActive(shown);
}
}  // namespace

void ToggleController::Fields(FieldVisitor& v) {
  v("isOn", isOn);
  v("isEnable", isEnable);
  v("onColorBg", onColorBg);
  v("offColorBg", offColorBg);
  v("NoEnableBg", NoEnableBg);
  v("toggleBgImage", toggleBgImage);
  v("toggle", toggle);
  v("handle", handle);
  v("handleOffset", handleOffset);
  v("onIcon", onIcon);
  v("offIcon", offIcon);
  v("onPosX", onPosX);
  v("offPosX", offPosX);
  v("switching", switching);
}

// Can run again each time the panel opens: it replaces the old callback without calling the new
// one, and the knob jumps to its side instead of sliding.
void ToggleController::Initialize(bool on, ActionOf<bool> onPressed) {
  Object* knob = handle.Get();
  float handleSize = 0;
  if (knob)
    if (auto* rt = knob->GetComponent<RectTransform>()) handleSize = rt->size.x;
  float frameWidth = toggle ? toggle->size.x : 0;
  // With a frame 100 wide, a knob 40 wide and an offset of 5, x is 50 - 20 - 5 = 25: on rests at
  // 25, off at -25.
  float x = frameWidth / 2 - handleSize / 2 - handleOffset;
  onPosX = x;
  offPosX = -x;
  isOn = on;
  onTogglePressed = std::move(onPressed);
  if (Image* bg = toggleBgImage.Get()) bg->color = isOn ? onColorBg : offColorBg;
  if (knob) knob->SetLocalPosition({isOn ? onPosX : offPosX, 0, 0});
  ShowIcon(onIcon.Get(), isOn);
  ShowIcon(offIcon.Get(), !isOn);
  SetIconAlpha(onIcon.Get(), isOn ? 1 : 0, 0.4f);
  SetIconAlpha(offIcon.Get(), isOn ? 0 : 1, 0.4f);
}

// A flag, not a counter: several taps before the next Update make one flip.
void ToggleController::Switching() {
  if (isEnable) switching = true;
}

void ToggleController::Update() {
  if (!isEnable) {
    // A disabled switch always looks off.
    if (Image* bg = toggleBgImage.Get()) bg->color = NoEnableBg;
    ShowIcon(onIcon.Get(), false);
    ShowIcon(offIcon.Get(), true);
    return;
  }
  if (!switching) return;
  Object* on = onIcon.Get();
  Object* off = offIcon.Get();
  // Initialize leaves one icon inactive, and a fade on it would not show; once both are active,
  // alpha alone tells the states apart.
  if (on && off && (!on->activeSelf() || !off->activeSelf())) {
    on->SetActive(true);
    off->SetActive(true);
  }
  switching = false;
  const float oldX = isOn ? onPosX : offPosX;
  isOn = !isOn;
  Log::Info(std::string("switch ") + object().name + (isOn ? " on" : " off"));
  if (onTogglePressed) onTogglePressed(isOn);
  if (AudioController* audio = AudioController::instance.Get()) audio->PlaySound(SoundType::Click);

  const float newX = isOn ? onPosX : offPosX;
  if (Image* bg = toggleBgImage.Get()) TweenColor(*bg, isOn ? onColorBg : offColorBg, 0.4f).SetEase(Ease::OutQuad);
  SetIconAlpha(isOn ? off : on, 0, 0.4f);
  SetIconAlpha(isOn ? on : off, 1, 0.4f);
  // (new - old) / 2 is the new side's X because the two sides mirror.
  if (Object* knob = handle.Get()) TweenLocalMoveX(*knob, (newX - oldX) / 2, 0.4f).SetEase(Ease::OutQuad);
}

}  // namespace kudak
