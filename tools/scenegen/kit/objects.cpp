/*
 * Builds scene objects and components as ordered JSON, the base that the canvas and world helpers
 * extend with components.
 */
#include "kit/objects.h"

#include <cmath>

namespace scenegen::kit {

// Vec(1.23456, -2) gives [1.235, -2.0]; halves round away from zero.
Json Vec(double x, double y) { return Json::array({std::round(x * 1000) / 1000, std::round(y * 1000) / 1000}); }

Json Obj(const std::string& name) { return Json{{"name", name}}; }

Json Hidden(const std::string& name) {
  Json o = Obj(name);
  o["active"] = false;
  return o;
}

Json At(const std::string& name, double x, double y) {
  Json o = Obj(name);
  o["position"] = Vec(x, y);
  return o;
}

Json OnLayer(const std::string& name, const std::string& layer, double x, double y) {
  Json o = Obj(name);
  o["layer"] = layer;
  o["position"] = Vec(x, y);
  return o;
}

Json Comp(const std::string& type, const Json& fields) {
  Json c{{"type", type}};
  // Fields keep their order after the type; one named "type" would replace it.
  for (auto it = fields.begin(); it != fields.end(); ++it) c[it.key()] = it.value();
  return c;
}

}  // namespace scenegen::kit
