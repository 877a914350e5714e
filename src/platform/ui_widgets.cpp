/*
 * Draws four widgets from their current fields. Each Draw takes the object's local rectangle,
 * multiplies the colour's alpha by the inherited ctx.alpha and appends its shapes to out, leaving
 * the widget itself unchanged. Bars add the track before the fill or handle, which has to lie over
 * it.
 */
#include "platform/ui_widgets.h"

#include <algorithm>

#include "platform/canvas.h"
#include "platform/object.h"

namespace kudak {

void Image::Draw(const DrawContext& ctx, std::vector<DrawItem>& out) const {
  Color c = color;
  c.a *= ctx.alpha;
  if (c.a <= 0) return;
  Rect r = LocalRectOf(object());
  if (preserveAspect && sprite && sprite->width > 0 && sprite->height > 0) {
    float aspect = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
    float w = r.width, h = r.height;
    // The side that is too long is cut: a 1:1 sprite in 300 x 100 becomes 100 x 100, centred by
    // moving it 100 along.
    if (w / h > aspect) w = h * aspect;
    else h = w / aspect;
    r = {r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, w, h};
  }
  draw::FilledQuad(out, sprite, ctx.toScreen, r, c, static_cast<int>(fillMethod), fillAmount, fillOrigin);
}

void Text::Draw(const DrawContext& ctx, std::vector<DrawItem>& out) const {
  Rect r = LocalRectOf(object());
  draw::TextBox(out, text, font, fontSize, color.WithAlpha(color.a * ctx.alpha), rtl, alignment, {r.width, r.height},
                ctx.toScreen * Affine2{1, 0, 0, 1, r.x + r.width / 2, r.y + r.height / 2});
}

float Slider::normalizedValue() const {
  // An empty or reversed range gives 0 instead of dividing by zero.
  return maxValue > minValue ? Clamp01((value - minValue) / (maxValue - minValue)) : 0.0f;
}

void Slider::Draw(const DrawContext& ctx, std::vector<DrawItem>& out) const {
  Rect r = LocalRectOf(object());
  float radius = r.height / 2;
  Color bg = backgroundColor, fg = fillColor;
  bg.a *= ctx.alpha;
  fg.a *= ctx.alpha;
  draw::Polygon(out, draw::RoundedRectPoints(r, radius), ctx.toScreen, bg);
  float w = r.width * normalizedValue();
  // A small fill is widened to the bar's height to stay round; at 0 nothing is drawn.
  if (w > 0) draw::Polygon(out, draw::RoundedRectPoints({r.x, r.y, std::max(w, r.height), r.height}, radius), ctx.toScreen, fg);
}

void Scrollbar::Draw(const DrawContext& ctx, std::vector<DrawItem>& out) const {
  Rect r = LocalRectOf(object());
  Color tc = trackColor, hc = handleColor;
  tc.a *= ctx.alpha;
  hc.a *= ctx.alpha;
  draw::Polygon(out, draw::RoundedRectPoints(r, r.height / 2), ctx.toScreen, tc);
  float hw = r.width * Clamp01(size);
  // The handle travels only the width it leaves free, so at value 1 its right edge meets the
  // track's end.
  float x = r.x + (r.width - hw) * Clamp01(value);
  draw::Polygon(out, draw::RoundedRectPoints({x, r.y, hw, r.height}, r.height / 2), ctx.toScreen, hc);
}

}  // namespace kudak
