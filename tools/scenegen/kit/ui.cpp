/*
 * Builds canvas objects as JSON: a named object with a component list, led by a RectTransform
 * where the object has a size. Buttons are pictures with a Button component appended, and their
 * taps are stored as data: the controller's path, its type and a method name.
 */
#include "kit/ui.h"

namespace scenegen::kit {

Json Rect(double w, double h) { return Comp("RectTransform", {{"size", Vec(w, h)}}); }

Json Canvas(const std::string& name, int sortingOrder) {
  Json o = Obj(name);
  o["components"] = Json::array({Comp("Canvas", {{"sortingOrder", sortingOrder}})});
  return o;
}

Json UiImage(const std::string& name, double x, double y, double w, double h, const std::string& sprite,
             bool raycast) {
  Json o = At(name, x, y);
  Json img = Comp("Image");
  // An empty sprite name writes no sprite key at all.
  if (!sprite.empty()) img["sprite"] = sprite;
  img["preserveAspect"] = true;
  img["raycastTarget"] = raycast;
  // The image stays second, after the RectTransform, because callers reach it by index to change
  // it.
  o["components"] = Json::array({Rect(w, h), img});
  return o;
}

Json Label(const std::string& name, double x, double y, double w, double h, const std::string& text, double size,
           const std::string& color, bool rtl) {
  Json o = At(name, x, y);
  o["components"] = Json::array({Rect(w, h), Comp("Text", {{"text", text}, {"rtl", rtl}, {"fontSize", size},
                                                           {"font", "fonts/NotoNaskhArabic-Bold.ttf"},
                                                           {"color", color}})});
  return o;
}

Json Calls(const Controller& c, const std::vector<std::string>& methods) {
  Json list = Json::array();
  // One entry per method, in the given order. No methods give an empty array, not null, so Button
  // would still write an onClick key.
  for (const auto& m : methods) list.push_back(Json{{"target", c.path()}, {"type", c.type}, {"method", m}});
  return list;
}

Json Button(const std::string& name, double x, double y, double size, const std::string& sprite,
            const Json& onClick, bool flip) {
  Json o = UiImage(name, x, y, size, size, sprite);
  if (flip) o["scale"] = Vec(-1, 1);
  o["components"].push_back(onClick.is_null() ? Comp("Button") : Comp("Button", {{"onClick", onClick}}));
  return o;
}

Json UiButton(const std::string& name, double x, double y, double size, const std::string& sprite,
              const Controller& c, const std::string& method) {
  // The click is listed first, so the controller's type needs a PlayClickSound method besides the
  // one named here.
  return Button(name, x, y, size, sprite, Calls(c, {"PlayClickSound", method}));
}

}  // namespace scenegen::kit
