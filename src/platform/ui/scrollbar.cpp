/*
 * Converts between value and the handle's place on the track, and lets one pointer drive it. Press
 * claims the pointer and records in grab_ where it holds the handle; later updates subtract grab_
 * and pass the result through ValueAt to SetValue. Release, disabling or losing interactable sets
 * pointer_ back to -1.
 */
#include "platform/ui/scrollbar.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_taps.h"

namespace kudak {

float Scrollbar::HandleWidth(const Rect& track) const { return track.width * Clamp01(size); }

// The handle travels over the track's width less its own: on a 200 wide track with size 0.2 it is
// 40 wide, so value 0.5 puts its left edge 80 along. ValueAt is the inverse.
float Scrollbar::HandleLeft(const Rect& track) const {
  return track.x + (track.width - HandleWidth(track)) * Clamp01(value);
}

float Scrollbar::ValueAt(const Rect& track, float handleLeft) const {
  const float room = track.width - HandleWidth(track);
  // A handle as wide as the track has nowhere to go.
  return room > 0 ? Clamp01((handleLeft - track.x) / room) : 0.0f;
}

void Scrollbar::SetValue(float v) {
  v = Clamp01(v);
  // Dragging past an end clamps to the same value again and so tells nobody.
  if (v == value) return;
  value = v;
  onValueChanged.Invoke(value);
}

void Scrollbar::Press(const Pointer& p) {
  const Vec2 local = LocalToScreenMatrix(object()).Inverse().Apply(p.position);
  const Rect track = LocalRectOf(object());
  if (!track.Contains(local)) return;
  if (world().System<UiTaps>().BlockedAbove(p.position, object())) return;
  pointer_ = p.id;
  const float left = HandleLeft(track), width = HandleWidth(track);
  if (local.x >= left && local.x <= left + width) {
    // Keeping the offset stops the handle from jumping under the finger; the value stays as it
    // was.
    grab_ = local.x - left;
    return;
  }
  // Beside the handle: the handle jumps there, centred under the finger.
  grab_ = width / 2;
  SetValue(ValueAt(track, local.x - grab_));
}

void Scrollbar::OnEnable() {
  auto& in = world().System<Input>();
  pointers_ += in.pointersPressed.Add([this](const std::vector<Pointer>& ps) {
    if (!interactable || pointer_ >= 0) return;
    for (const Pointer& p : ps) {
      Press(p);
      // Press leaves pointer_ at -1 when it refuses a pointer, so the next one gets its turn.
      if (pointer_ >= 0) return;
    }
  });
  pointers_ += in.pointersUpdated.Add([this](const std::vector<Pointer>& ps) {
    if (pointer_ < 0) return;
    if (!interactable) {
      pointer_ = -1;
      return;
    }
    for (const Pointer& p : ps) {
      if (p.id != pointer_) continue;
      const Vec2 local = LocalToScreenMatrix(object()).Inverse().Apply(p.position);
      SetValue(ValueAt(LocalRectOf(object()), local.x - grab_));
    }
  });
  pointers_ += in.pointersReleased.Add([this](const std::vector<Pointer>& ps) {
    for (const Pointer& p : ps)
      if (p.id == pointer_) pointer_ = -1;
  });
}

void Scrollbar::OnDisable() {
  pointers_.Clear();
  pointer_ = -1;
}

void Scrollbar::Draw(const DrawContext& ctx, DrawItems& out) const {
  Rect r = LocalRectOf(object());
  Color tc = trackColor, hc = handleColor;
  tc.a *= ctx.alpha;
  hc.a *= ctx.alpha;
  draw::Polygon(out, draw::RoundedRectPoints(r, r.height / 2), ctx.toScreen, tc);
  draw::Polygon(out, draw::RoundedRectPoints({HandleLeft(r), r.y, HandleWidth(r), r.height}, r.height / 2),
                ctx.toScreen, hc);
}

}  // namespace kudak
