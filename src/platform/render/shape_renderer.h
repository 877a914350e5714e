// A vector shape: a filled polygon, circle, rectangle or rounded rectangle
// with an optional outline, in the object's local units. Used for the flat
// shapes of the games, panels and stand-ins; works in the world and under a
// canvas alike.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/render/render.h"

namespace kudak {

enum class ShapeKind : int32_t { Polygon = 0, Circle = 1, Rect = 2, RoundedRect = 3 };

class ShapeRenderer : public Component, public Drawable {
  KUDAK_COMPONENT(ShapeRenderer)

  ShapeKind shape = ShapeKind::Rect;
  std::vector<Vec2> points;  // Polygon
  float radius = 0.5f;       // Circle; corner radius of RoundedRect
  Vec2 size{1, 1};           // Rect, RoundedRect (centred)
  Color color{1, 1, 1, 1};   // fill
  bool filled = true;
  Color outlineColor{0, 0, 0, 1};
  float outlineWidth = 0;
  std::string sortingLayer = "Default";
  int sortingOrder = 0;

  void Fields(FieldVisitor& v) override {
    v("shape", shape);
    v("points", points);
    v("radius", radius);
    v("size", size);
    v("color", color);
    v("filled", filled);
    v("outlineColor", outlineColor);
    v("outlineWidth", outlineWidth);
    v("sortingLayer", sortingLayer);
    v("sortingOrder", sortingOrder);
  }

  std::vector<Vec2> Outline() const;  // the shape's boundary, local units
  SortKey GetSortKey() const override;
  void Draw(const DrawContext& ctx, DrawItems& out) const override;
};

}  // namespace kudak
