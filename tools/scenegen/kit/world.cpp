/*
 * Builds the JSON for things placed in the world rather than on a canvas: sprites, box colliders
 * and a visible veil that carries a collider.
 */
#include "kit/world.h"

namespace scenegen::kit {

Json Sprite(const std::string& sprite, double w, double h, int sortingOrder) {
  return Comp("SpriteRenderer", {{"sprite", sprite}, {"size", Vec(w, h)}, {"sortingOrder", sortingOrder}});
}

Json BoxArea(double w, double h) { return Comp("BoxCollider2D", {{"size", Vec(w, h)}}); }

Json BoxArea(double w, double h, double offsetX, double offsetY) {
  return Comp("BoxCollider2D", {{"size", Vec(w, h)}, {"offset", Vec(offsetX, offsetY)}});
}

Json TouchBlocker(const std::string& name, double x, double y, double w, double h) {
  constexpr int kRoundedRect = 3;
  Json o = OnLayer(name, "BlockTouch", x, y);
  // The shape and the collider get the same width and height, so what looks covered also takes the
  // touches; only at the rounded corners does the box reach slightly further.
  o["components"] = Json::array({Comp("ShapeRenderer", {{"shape", kRoundedRect}, {"size", Vec(w, h)}, {"radius", 0.3},
                                                        {"color", "#ffffff99"}, {"sortingOrder", 8}}),
                                 BoxArea(w, h)});
  return o;
}

}  // namespace scenegen::kit
