/*
 * Gives sprites, vector shapes and world text their size, sort key and drawing. Each Draw
 * multiplies the group's alpha into its colours and passes local geometry with ctx.toScreen to the
 * draw helpers, which emit the items. Sort keys look the layer name up in the world at each call.
 */
#include "platform/render/shape_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text_mesh.h"
#include "platform/core/world.h"

namespace kudak {

Vec2 SpriteRenderer::DrawSize() const {
  // One nonzero side is enough to override the picture's size, so {3, 0} gives a height of zero.
  if (size.x != 0 || size.y != 0) return size;
  if (!sprite) return {1, 1};
  // 200 pixels at 100 per unit make 2 world units.
  return {sprite->width / sprite->pixelsPerUnit, sprite->height / sprite->pixelsPerUnit};
}

Rect SpriteRenderer::LocalRect() const {
  Vec2 s = DrawSize();
  // Places the pivot on the object's origin: 0.5 centres the picture, 0 puts its left or bottom
  // edge there.
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

SortKey SpriteRenderer::GetSortKey() const { return {world().SortingLayerIndex(sortingLayer), sortingOrder}; }

void SpriteRenderer::Draw(const DrawContext& ctx, DrawItems& out) const {
  Color c = color;
  c.a *= ctx.alpha;
  if (c.a <= 0) return;
  draw::FilledQuad(out, sprite, ctx.toScreen, LocalRect(), c, 0, 1, 0, flipX, flipY);
}

std::vector<Vec2> ShapeRenderer::Outline() const {
  switch (shape) {
    case ShapeKind::Polygon: return points;
    case ShapeKind::Circle: return draw::CirclePoints({0, 0}, radius, 64);
    // A radius of 0 yields just the four corners.
    case ShapeKind::Rect: return draw::RoundedRectPoints({-size.x / 2, -size.y / 2, size.x, size.y}, 0);
    case ShapeKind::RoundedRect:
      return draw::RoundedRectPoints({-size.x / 2, -size.y / 2, size.x, size.y}, radius);
  }
  return {};
}

SortKey ShapeRenderer::GetSortKey() const { return {world().SortingLayerIndex(sortingLayer), sortingOrder}; }

void ShapeRenderer::Draw(const DrawContext& ctx, DrawItems& out) const {
  auto pts = Outline();
  Color fill = color, line = outlineColor;
  fill.a *= ctx.alpha;
  line.a *= ctx.alpha;
  if (filled && fill.a > 0) draw::Polygon(out, pts, ctx.toScreen, fill);
  // Added after the fill, so the inner half of the line lies over it.
  if (outlineWidth > 0 && line.a > 0) draw::Outline(out, pts, ctx.toScreen, line, outlineWidth);
}

SortKey TextMesh::GetSortKey() const { return {world().SortingLayerIndex(sortingLayer), sortingOrder}; }

void TextMesh::Draw(const DrawContext& ctx, DrawItems& out) const {
  draw::TextBox(out, text, font, fontSize, color.WithAlpha(color.a * ctx.alpha), rtl, alignment, box, ctx.toScreen);
}

}  // namespace kudak
