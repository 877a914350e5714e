// What the renderer draws. Every drawing component implements Drawable and
// emits DrawItems in screen pixels (origin bottom-left, Y up): triangle
// meshes (optionally textured with a sprite) and text boxes. BuildDrawList
// (draw_list.h) walks the world, gives each component its transform and
// sorts the items; the desktop front end only rasterises them, and tests
// can inspect them headless.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/scene/asset.h"
#include "platform/core/math.h"
#include "platform/render/sort_key.h"

namespace kudak {

class Object;

struct Vertex {
  Vec2 pos;
  Color color;
  Vec2 uv;  // 0..1 across the sprite, V down from the picture's top
  bool operator==(const Vertex&) const = default;
};

enum class TextAlign : int32_t { Left = 0, Center = 1, Right = 2 };

struct DrawItem {
  enum class Kind : uint8_t { Mesh, Text } kind = Kind::Mesh;
  // Mesh
  Sprite texture;  // empty: flat colour
  std::vector<Vertex> vertices;
  std::vector<int> indices;
  // Text: laid out inside `box` (local units, centred on the origin) and
  // mapped to the screen by `transform`.
  std::string text;
  Font font;
  float fontSize = 36;  // local units
  Color color;
  bool rtl = false;     // logical-order text to shape right to left
  TextAlign align = TextAlign::Center;
  Vec2 box{400, 100};
  Affine2 transform;
  // Drawn as a stand-in box; `texture` is then the stand-in, naming the path.
  bool missingPicture = false;
  bool operator==(const DrawItem&) const = default;
  // Back to a new item's values, keeping the storage of its mesh and text.
  void Reset();
};

// The items of one frame, kept from frame to frame: Clear() retires them
// and Add() hands a retired one back emptied, so a steady frame's meshes
// and texts reuse the storage of the frame before and allocate nothing.
class DrawItems {
 public:
  DrawItems() = default;
  DrawItems(std::initializer_list<DrawItem> items) { assign(items.begin(), items.end()); }
  DrawItems& operator=(std::initializer_list<DrawItem> items) {
    assign(items.begin(), items.end());
    return *this;
  }
  template <class It> void assign(It first, It last) {
    Clear();
    for (; first != last; ++first) push_back(*first);
  }

  DrawItem& Add();
  void push_back(DrawItem&& item) { Add() = std::move(item); }
  void push_back(const DrawItem& item) { Add() = item; }
  // Retired items let go of their pictures and fonts at once (a scene's
  // pictures must not outlive it in an old frame), keeping only storage.
  void Clear();
  void clear() { Clear(); }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  DrawItem& operator[](size_t i) { return items_[i]; }
  const DrawItem& operator[](size_t i) const { return items_[i]; }
  DrawItem& front() { return items_[0]; }
  const DrawItem& front() const { return items_[0]; }
  DrawItem& back() { return items_[size_ - 1]; }
  const DrawItem& back() const { return items_[size_ - 1]; }
  DrawItem* begin() { return items_.data(); }
  DrawItem* end() { return items_.data() + size_; }
  const DrawItem* begin() const { return items_.data(); }
  const DrawItem* end() const { return items_.data() + size_; }
  // Moves `item` to the end of this list, leaving `item` an emptied one
  // with this list's spare storage: both lists keep what they had.
  void Take(DrawItem& item);
  bool operator==(const DrawItems& o) const;

 private:
  std::vector<DrawItem> items_;  // [0, size_) in use, the rest retired
  size_t size_ = 0;
};

struct DrawContext {
  Affine2 toScreen;  // the object's local space to screen pixels
  float alpha = 1;   // alpha groups above the object
  bool ui = false;   // under a canvas (local units are canvas units)
};

class Drawable : public SortKeyProvider {
 public:
  virtual void Draw(const DrawContext& ctx, DrawItems& out) const = 0;
};

// Mesh helpers shared by the drawing components.
namespace draw {
void Quad(DrawItems& out, const Sprite& texture, const Affine2& m, Rect local, Rect uv, Color color);
// A sprite with a fill: method 0 none, 1 horizontal, 2 vertical, 3 radial
// (clockwise from the top); origin 0 = left/bottom, 1 = right/top.
void FilledQuad(DrawItems& out, const Sprite& texture, const Affine2& m, Rect local, Color color,
                int fillMethod, float fillAmount, int fillOrigin, bool flipX = false, bool flipY = false);
// A simple polygon (convex or not), filled.
void Polygon(DrawItems& out, const std::vector<Vec2>& points, const Affine2& m, Color color);
void Outline(DrawItems& out, const std::vector<Vec2>& points, const Affine2& m, Color color, float width,
             bool closed = true);
std::vector<Vec2> CirclePoints(Vec2 centre, float radius, int segments = 48);
// A text box of `box` local units centred on the origin of `m`.
void TextBox(DrawItems& out, const std::string& text, const Font& font, float fontSize, Color color,
             bool rtl, TextAlign align, Vec2 box, const Affine2& m);
std::vector<Vec2> RoundedRectPoints(Rect r, float radius, int cornerSegments = 8);
}  // namespace draw

}  // namespace kudak
