/*
 * Lays the text out in a box of the rectangle's size, with the transform's origin moved to the
 * rectangle's centre.
 */
#include "platform/ui/text.h"

#include "platform/ui/canvas.h"

namespace kudak {

void Text::Draw(const DrawContext& ctx, DrawItems& out) const {
  Rect r = LocalRectOf(object());
  draw::TextBox(out, text, font, fontSize, color.WithAlpha(color.a * ctx.alpha), rtl, alignment, {r.width, r.height},
                ctx.toScreen * Affine2{1, 0, 0, 1, r.x + r.width / 2, r.y + r.height / 2});
}

}  // namespace kudak
