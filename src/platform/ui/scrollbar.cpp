#include "platform/ui/scrollbar.h"

#include "platform/ui/canvas.h"

namespace kudak {

void Scrollbar::Draw(const DrawContext& ctx, std::vector<DrawItem>& out) const {
  Rect r = LocalRectOf(object());
  Color tc = trackColor, hc = handleColor;
  tc.a *= ctx.alpha;
  hc.a *= ctx.alpha;
  draw::Polygon(out, draw::RoundedRectPoints(r, r.height / 2), ctx.toScreen, tc);
  float hw = r.width * Clamp01(size);
  float x = r.x + (r.width - hw) * Clamp01(value);
  draw::Polygon(out, draw::RoundedRectPoints({x, r.y, hw, r.height}, r.height / 2), ctx.toScreen, hc);
}

}  // namespace kudak
