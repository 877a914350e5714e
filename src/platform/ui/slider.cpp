/*
 * Draws a rounded track and, over it, a fill as wide as value's share of the range; an empty range
 * counts as 0.
 */
#include "platform/ui/slider.h"

#include <algorithm>

#include "platform/ui/canvas.h"

namespace kudak {

float Slider::normalizedValue() const {
  return maxValue > minValue ? Clamp01((value - minValue) / (maxValue - minValue)) : 0.0f;
}

void Slider::Draw(const DrawContext& ctx, DrawItems& out) const {
  Rect r = LocalRectOf(object());
  float radius = r.height / 2;
  Color bg = backgroundColor, fg = fillColor;
  bg.a *= ctx.alpha;
  fg.a *= ctx.alpha;
  draw::Polygon(out, draw::RoundedRectPoints(r, radius), ctx.toScreen, bg);
  float w = r.width * normalizedValue();
  // The fill is at least as wide as it is high, leaving room for its round ends.
  if (w > 0) draw::Polygon(out, draw::RoundedRectPoints({r.x, r.y, std::max(w, r.height), r.height}, radius), ctx.toScreen, fg);
}

}  // namespace kudak
