// Scene objects and components as scene files write them: an object is its
// name, then whatever the generator sets, in the order it sets it (scene
// files keep that order, so a build writes the same bytes each time); a
// component is its type, then its fields. References to other objects are
// paths from the scene's root, built with `Path`.
#pragma once

#include <string>

#include "kit/json_io.h"

namespace scenegen::kit {

// A 2D value rounded to 1/1000: layouts computed from pixel sizes write
// short numbers that read the same on every machine.
Json Vec(double x, double y);

Json Obj(const std::string& name);
// An object that starts hidden.
Json Hidden(const std::string& name);
// An object at a position: a world point, or a canvas point under a canvas.
Json At(const std::string& name, double x, double y);
// A world object on a hit layer, at a position.
Json OnLayer(const std::string& name, const std::string& layer, double x, double y);

// {"type": type, fields...}.
Json Comp(const std::string& type, const Json& fields = Json::object());

// An object's path in its scene: Path("/Board") / "Coins" is "/Board/Coins".
class Path {
 public:
  // Explicit from a string, so an object's name is never taken for a path.
  explicit Path(std::string text) : text_(std::move(text)) {}
  Path(const char* text) : text_(text) {}
  Path operator/(const std::string& child) const { return Path(text_ + "/" + child); }
  const std::string& str() const { return text_; }
  // The object's own name: the path's last part.
  std::string name() const { return text_.substr(text_.rfind('/') + 1); }
  // The path of the object it hangs under.
  Path parent() const { return Path(text_.substr(0, text_.rfind('/'))); }

 private:
  std::string text_;
};
inline void to_json(Json& j, const Path& p) { j = p.str(); }

}  // namespace scenegen::kit
