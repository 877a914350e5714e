// What the draw list asks of components it knows only by their role, so
// layers above drawing (canvases, characters) are drawn without the draw
// list knowing them.
#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/render/render.h"
#include "platform/render/sort_key.h"

namespace kudak {

class Component;

// Starts a space of its own, drawn above the world in order of DrawOrder()
// (a canvas). Its object's subtree is drawn in that space.
class DrawSpace {
 public:
  virtual ~DrawSpace() = default;
  virtual int DrawOrder() const = 0;
  virtual Affine2 SpaceToScreen() const = 0;
};

// Fades everything drawn below its object (a canvas group).
class AlphaGroup {
 public:
  virtual ~AlphaGroup() = default;
  virtual float GroupAlpha() const = 0;
};

// A layout rectangle's size (a canvas element's), which a drawing may fit
// itself into.
class LayoutBox {
 public:
  virtual ~LayoutBox() = default;
  virtual Vec2 BoxSize() const = 0;
};

// Where a drawing of several pieces puts them: in the world each piece sorts
// by its own key; under a canvas they keep the order they come in.
class DrawLayers {
 public:
  virtual ~DrawLayers() = default;
  // The items of one piece go to the list returned, until the next Open.
  virtual DrawItems& Open(SortKey key) = 0;
};

class LayeredDrawable {
 public:
  virtual ~LayeredDrawable() = default;
  virtual void DrawLayered(const DrawContext& ctx, DrawLayers& out) const = 0;
};

// The roles a component plays in drawing, each null when it does not.
struct DrawRoles {
  const AlphaGroup* alphaGroup = nullptr;
  const DrawSpace* drawSpace = nullptr;
  const Drawable* drawable = nullptr;
  const LayeredDrawable* layered = nullptr;
};

// Found by casting at the first call and kept in the component after
// (component.h's RoleCache), so drawing a frame casts nothing.
DrawRoles DrawRolesOf(const Component& c);

}  // namespace kudak
