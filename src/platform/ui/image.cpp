/*
 * Draws a picture as one quad over the object's rectangle, or, with preserveAspect, over the
 * largest centred part of it that has the sprite's proportions.
 */
#include "platform/ui/image.h"

#include "platform/ui/canvas.h"

namespace kudak {

void Image::Draw(const DrawContext& ctx, DrawItems& out) const {
  Color c = color;
  c.a *= ctx.alpha;
  if (c.a <= 0) return;
  Rect r = LocalRectOf(object());
  if (preserveAspect && sprite && sprite->width > 0 && sprite->height > 0) {
    float aspect = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
    float w = r.width, h = r.height;
    // With a square sprite in a 200 by 100 rectangle, 2 > 1 cuts w to 100, leaving 50 free on
    // either side.
    if (w / h > aspect) w = h * aspect;
    else h = w / aspect;
    r = {r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, w, h};
  }
  draw::FilledQuad(out, sprite, ctx.toScreen, r, c, static_cast<int>(fillMethod), fillAmount, fillOrigin);
}

}  // namespace kudak
