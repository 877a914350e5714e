// The orthographic camera of a scene. World units map to screen pixels
// through the camera's position, its orthographic size (half the visible
// height in world units) and its viewport (a rectangle in 0..1 screen
// fractions that letterboxing may narrow). With matchCanvas the world
// follows the screen as canvases do: on a screen narrower than the
// reference the visible height grows so the reference width stays in view
// (a 4:3 screen shows more above and below instead of bars), on a wider one
// the height is kept.
//
// WorldToScreenMatrix(world) is the one world-to-screen mapping of a scene:
// drawing, tap tests on world objects and the games' touch positions all
// go through it, so with or without a camera they agree.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace kudak {

class Camera : public Component {
  KUDAK_COMPONENT(Camera)

  float orthographicSize = 5.4f;  // 100 pixels per unit at 1080 pixels high
  Color backgroundColor{0.53f, 0.81f, 0.92f, 1};
  Rect viewport{0, 0, 1, 1};  // "rect" in fractions of the screen
  int depth = 0;
  bool matchCanvas = false;

  void Fields(FieldVisitor& v) override {
    v("orthographicSize", orthographicSize);
    v("backgroundColor", backgroundColor);
    v("rect", viewport);
    v("depth", depth);
    v("matchCanvas", matchCanvas);
  }

  // The viewport in screen pixels.
  Rect PixelRect() const;
  float PixelsPerUnit() const;
  Vec2 ScreenToWorldPoint(Vec2 screen) const;
  Vec2 WorldToScreenPoint(Vec2 world) const;
  Affine2 WorldToScreenMatrix() const;

  // The scene's main camera: the first active one tagged "MainCamera", else
  // the first active camera; nullptr when there is none.
  static Camera* Main(World& world);
};

// World units to screen pixels through the main camera; with none, as a
// camera with the default settings at the origin would map them.
Affine2 WorldToScreenMatrix(World& world);
Vec2 ScreenToWorldPoint(World& world, Vec2 screen);

}  // namespace kudak
