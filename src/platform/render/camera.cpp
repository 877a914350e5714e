#include "platform/render/camera.h"

#include "platform/core/screen.h"
#include "platform/core/world.h"

namespace kudak {

Rect Camera::PixelRect() const {
  Vec2 s = world().System<Screen>().size();
  return {viewport.x * s.x, viewport.y * s.y, viewport.width * s.x, viewport.height * s.y};
}

float Camera::PixelsPerUnit() const {
  float h = PixelRect().height;
  return orthographicSize > 0 ? h / (2 * orthographicSize) : 1;
}

Affine2 Camera::WorldToScreenMatrix() const {
  Rect r = PixelRect();
  float ppu = PixelsPerUnit();
  Vec3 p = object().position();
  Affine2 m;
  m.a = ppu;
  m.d = ppu;
  m.tx = r.x + r.width / 2 - p.x * ppu;
  m.ty = r.y + r.height / 2 - p.y * ppu;
  return m;
}

Vec2 Camera::WorldToScreenPoint(Vec2 w) const { return WorldToScreenMatrix().Apply(w); }
Vec2 Camera::ScreenToWorldPoint(Vec2 s) const { return WorldToScreenMatrix().Inverse().Apply(s); }

Camera* Camera::Main(World& world) {
  // Asked every frame (drawing, touches): no list is built.
  Camera *first = nullptr, *tagged = nullptr;
  world.ForEachComponent<Camera>(
      [&](Camera* c) {
        if (c->object().tag == "MainCamera") tagged = c;
        if (!first) first = c;
        return tagged == nullptr;
      },
      false);
  return tagged ? tagged : first;
}

}  // namespace kudak
