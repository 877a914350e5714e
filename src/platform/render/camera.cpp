/*
 * Works out the scale and offset that map world units to screen pixels, for a given camera or for
 * the scene's main one. The member functions and the free functions share the same helpers, and
 * screen-to-world conversion inverts the same matrix, so both directions agree.
 */
#include "platform/render/camera.h"

#include "platform/core/screen.h"
#include "platform/core/world.h"

namespace kudak {
namespace {

Rect PixelRectOf(Rect viewport, Vec2 screen) {
  return {viewport.x * screen.x, viewport.y * screen.y, viewport.width * screen.x, viewport.height * screen.y};
}

// A size of 5.4 on a rectangle 1080 pixels high gives 1080 / 10.8 = 100. With matchCanvas and an
// aspect three quarters of the reference, the half height grows by 4/3 to 7.2 and the result is
// 75. A size of zero or less gives 1, which avoids dividing by zero.
float PixelsPerUnitOf(Rect pixels, float orthographicSize, bool matchCanvas) {
  if (orthographicSize <= 0) return 1;
  float halfHeight = orthographicSize;
  if (matchCanvas && pixels.width > 0 && pixels.height > 0) {
    float narrower = (kReferenceResolution.x / kReferenceResolution.y) / (pixels.width / pixels.height);
    if (narrower > 1) halfHeight *= narrower;
  }
  return pixels.height / (2 * halfHeight);
}

// Puts the camera position at the rectangle's centre. At 1920 by 1080, scale 100 and position (1,
// 0), the x offset is 960 - 100 = 860, so world x = 1 lands on 960.
Affine2 OrthographicToScreen(Rect pixels, float orthographicSize, bool matchCanvas, Vec2 position) {
  float ppu = PixelsPerUnitOf(pixels, orthographicSize, matchCanvas);
  return {ppu, 0, 0, ppu, pixels.x + pixels.width / 2 - position.x * ppu,
          pixels.y + pixels.height / 2 - position.y * ppu};
}

}  // namespace

Rect Camera::PixelRect() const { return PixelRectOf(viewport, world().System<Screen>().size()); }

float Camera::PixelsPerUnit() const { return PixelsPerUnitOf(PixelRect(), orthographicSize, matchCanvas); }

Affine2 Camera::WorldToScreenMatrix() const {
  return OrthographicToScreen(PixelRect(), orthographicSize, matchCanvas, object().position().xy());
}

Affine2 WorldToScreenMatrix(World& world) {
  if (Camera* cam = Camera::Main(world)) return cam->WorldToScreenMatrix();
  // Only the field defaults are read from this camera; it belongs to no object, so its own matrix
  // function cannot be used.
  const Camera defaults;
  return OrthographicToScreen(PixelRectOf(defaults.viewport, world.System<Screen>().size()),
                              defaults.orthographicSize, defaults.matchCanvas, {0, 0});
}

Vec2 ScreenToWorldPoint(World& world, Vec2 screen) { return WorldToScreenMatrix(world).Inverse().Apply(screen); }

Vec2 Camera::WorldToScreenPoint(Vec2 w) const { return WorldToScreenMatrix().Apply(w); }
Vec2 Camera::ScreenToWorldPoint(Vec2 s) const { return WorldToScreenMatrix().Inverse().Apply(s); }

Camera* Camera::Main(World& world) {
  // Asked every frame (drawing, touches): no list is built.
  Camera *first = nullptr, *tagged = nullptr;
  world.ForEachComponent<Camera>(
      [&](Camera* c) {
        // Returning false at the first tagged camera ends the search; until then the first camera
        // seen is kept as the fallback.
        if (c->object().tag == "MainCamera") tagged = c;
        if (!first) first = c;
        return tagged == nullptr;
      },
      false);
  return tagged ? tagged : first;
}

}  // namespace kudak
