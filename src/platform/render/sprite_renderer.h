// A picture in the world. Its size in world units is `size`, or the
// picture's pixel size divided by its pixels-per-unit when `size` is zero;
// the picture is centred on the object (pivot in 0..1 of the size).
#pragma once

#include "platform/scene/asset.h"
#include "platform/core/component.h"
#include "platform/render/render.h"

namespace kudak {

class SpriteRenderer : public Component, public Drawable {
  KUDAK_COMPONENT(SpriteRenderer)

  Sprite sprite;
  Color color{1, 1, 1, 1};
  Vec2 size{0, 0};
  Vec2 pivot{0.5f, 0.5f};
  bool flipX = false, flipY = false;
  std::string sortingLayer = "Default";
  int sortingOrder = 0;

  void Fields(FieldVisitor& v) override {
    v("sprite", sprite);
    v("color", color);
    v("size", size);
    v("pivot", pivot);
    v("flipX", flipX);
    v("flipY", flipY);
    v("sortingLayer", sortingLayer);
    v("sortingOrder", sortingOrder);
  }

  Vec2 DrawSize() const;
  Rect LocalRect() const;  // in the object's local units
  SortKey GetSortKey() const override;
  void Draw(const DrawContext& ctx, DrawItems& out) const override;
};

}  // namespace kudak
