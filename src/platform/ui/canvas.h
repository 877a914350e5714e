// The user-interface layer. Objects below a Canvas are laid out in canvas
// units on a 1920 x 1080 reference, letterboxed to fit the screen (scale =
// the smaller of width / 1920 and height / 1080, centred), Y up, origin at
// the screen centre. Canvases draw above the world, ordered by
// sortingOrder; within a canvas, in hierarchy order (later on top).
// RectTransform gives a UI object its size; CanvasGroup fades and blocks a
// subtree.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/screen.h"
#include "platform/render/draw_roles.h"

namespace kudak {

// The letterbox: canvas units of a `reference`-sized canvas (origin at its
// centre, Y up) to pixels of a `screen`-sized screen, scaled by the smaller
// of the two ratios and centred. Canvases and the scenario runner's canvas
// points both map through here.
Affine2 LetterboxToScreen(Vec2 screen, Vec2 reference = kReferenceResolution);

class Canvas : public Component, public DrawSpace {
  KUDAK_COMPONENT(Canvas)

  int sortingOrder = 0;
  Vec2 referenceResolution = kReferenceResolution;

  void Fields(FieldVisitor& v) override {
    v("sortingOrder", sortingOrder);
    v("referenceResolution", referenceResolution);
  }

  // Makes the world's tap router, so its buttons take taps.
  void Awake() override;

  float ScaleFactor() const;
  // Canvas units (of this canvas' object space) to screen pixels.
  Affine2 CanvasToScreen() const;
  int DrawOrder() const override { return sortingOrder; }
  Affine2 SpaceToScreen() const override { return CanvasToScreen(); }
  Vec2 ScreenToCanvasPoint(Vec2 screen) const;
};

class RectTransform : public Component, public LayoutBox {
  KUDAK_COMPONENT(RectTransform)

  Vec2 size{100, 100};
  Vec2 pivot{0.5f, 0.5f};

  void Fields(FieldVisitor& v) override {
    v("size", size);
    v("pivot", pivot);
  }

  Rect LocalRect() const { return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}; }
  Vec2 BoxSize() const override { return size; }
};

class CanvasGroup : public Component, public AlphaGroup {
  KUDAK_COMPONENT(CanvasGroup)

  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;

  void Fields(FieldVisitor& v) override {
    v("alpha", alpha);
    v("interactable", interactable);
    v("blocksRaycasts", blocksRaycasts);
  }
  float GroupAlpha() const override { return alpha; }
};

// The canvas an object is drawn on (nearest ancestor-or-self), or nullptr.
Canvas* CanvasOf(const Object& object);
// The object's rectangle in its own local units: its RectTransform's, else a
// picture-sized default.
Rect LocalRectOf(const Object& object);
// Screen pixels of a point in the object's local space, for world and UI
// objects alike.
Vec2 LocalToScreen(const Object& object, Vec2 local);
Affine2 LocalToScreenMatrix(const Object& object);

}  // namespace kudak
