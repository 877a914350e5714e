/*
 * Draws a character by building one matrix and alpha from the layered pose, using them for the
 * picture, then nesting each part's own pose inside them. Each quad goes to the layer opened for
 * its own sort key.
 */
#include <algorithm>

#include "platform/anim/skeletal_animation.h"
#include "platform/core/object.h"

namespace kudak {

void SkeletalAnimation::DrawLayered(const DrawContext& ctx, DrawLayers& out) const {
  Pose whole = CurrentPose();
  Affine2 fit;
  // Under a layout rectangle (a character on a canvas) the rig's picture
  // is fitted into the rectangle, parts and motion scaled alike.
  for (auto& c : object().components()) {
    if (auto* box = dynamic_cast<const LayoutBox*>(c.get())) {
      Vec2 ps = PictureSize(), size = box->BoxSize();
      if (ps.x > 0 && ps.y > 0) {
        // The smaller ratio keeps the proportions: a 2 x 4 picture in a 100 x 100 box gets k = 25
        // and fills 50 x 100.
        float k = std::min(size.x / ps.x, size.y / ps.y);
        fit = Affine2{k, 0, 0, k, 0, 0};
      }
      break;
    }
  }
  Affine2 m = ctx.toScreen * fit * whole.Matrix();
  Color c = color;
  c.a *= ctx.alpha * whole.alpha;
  if (c.a > 0 && Picture()) {
    Vec2 size = PictureSize();
    draw::Quad(out.Open(GetSortKey()), Picture(), m, {-size.x / 2, -size.y / 2, size.x, size.y}, {0, 0, 1, 1}, c);
  }
  const auto& parts = Parts();
  // Indices are sorted, not parts, because PartSortKey needs the original index; the stable sort
  // keeps list order among equals.
  std::vector<int> order(parts.size());
  for (size_t i = 0; i < parts.size(); ++i) order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return parts[static_cast<size_t>(a)].sortingOrder < parts[static_cast<size_t>(b)].sortingOrder;
  });
  for (int i : order) {
    const RenderPart& part = parts[static_cast<size_t>(i)];
    if (!part.sprite) continue;
    Pose pp = PartPose(part.name);
    Color pc = color;
    pc.a *= ctx.alpha * whole.alpha * pp.alpha;
    if (pc.a <= 0) continue;
    // The offset comes before the part's pose, so a part turns about its own centre.
    Affine2 pm = m * Affine2::Trs(part.offset, 0, {1, 1}) * pp.Matrix();
    draw::Quad(out.Open(PartSortKey(i)), part.sprite, pm, {-part.size.x / 2, -part.size.y / 2, part.size.x, part.size.y},
               {0, 0, 1, 1}, pc);
  }
}

}  // namespace kudak
