/*
 * Works out where objects lie on the screen. LocalToScreenMatrix joins the parts: below a Canvas
 * it chains local matrices up to that canvas and then applies the letterbox, while other objects
 * go through the world's own mapping. The letterbox is computed afresh from the current screen
 * size at each call, so nothing here goes stale on a resize.
 */
#include "platform/ui/canvas.h"

#include "platform/ui/ui_taps.h"

#include <algorithm>

#include "platform/render/camera.h"
#include "platform/core/screen.h"
#include "platform/anim/skeletal_animation.h"
#include "platform/render/sprite_renderer.h"
#include "platform/core/world.h"

namespace kudak {

Affine2 LetterboxToScreen(Vec2 screen, Vec2 reference) {
  float rx = reference.x > 0 ? screen.x / reference.x : 1;
  float ry = reference.y > 0 ? screen.y / reference.y : 1;
  // For 1280 x 1024 on 1920 x 1080 the ratios are about 0.67 and 0.95; the smaller keeps the whole
  // canvas visible.
  float k = std::min(rx, ry);
  return {k, 0, 0, k, screen.x / 2, screen.y / 2};
}

void Canvas::Awake() { world().System<UiTaps>(); }

float Canvas::ScaleFactor() const { return CanvasToScreen().a; }

Affine2 Canvas::CanvasToScreen() const {
  return LetterboxToScreen(world().System<Screen>().size(), referenceResolution);
}

Vec2 Canvas::ScreenToCanvasPoint(Vec2 screen) const { return CanvasToScreen().Inverse().Apply(screen); }

Canvas* CanvasOf(const Object& object) {
  for (const Object* o = &object; o; o = o->parent())
    if (auto* c = o->GetComponent<Canvas>()) return c;
  return nullptr;
}

Rect LocalRectOf(const Object& object) {
  if (auto* rt = object.GetComponent<RectTransform>()) return rt->LocalRect();
  if (auto* sr = object.GetComponent<SpriteRenderer>()) return sr->LocalRect();
  if (auto* sk = object.GetComponent<SkeletalAnimation>()) {
    Vec2 s = sk->PictureSize();
    return {-s.x / 2, -s.y / 2, s.x, s.y};
  }
  // Nothing gives a size: a 100 x 100 square about the origin.
  return {-50, -50, 100, 100};
}

Affine2 LocalToScreenMatrix(const Object& object) {
  // A canvas' own transform is the screen mapping; below it, the usual
  // parent chain in canvas units.
  if (Canvas* canvas = CanvasOf(object)) {
    Affine2 m;
    // Parents multiply from the left, so the object's own matrix applies first.
    for (const Object* o = &object; o && o != &canvas->object(); o = o->parent()) m = o->LocalMatrix() * m;
    return canvas->CanvasToScreen() * m;
  }
  return WorldToScreenMatrix(object.world()) * object.WorldMatrix();
}

Vec2 LocalToScreen(const Object& object, Vec2 local) { return LocalToScreenMatrix(object).Apply(local); }

}  // namespace kudak
