/*
 * Turns the JSON text of a rig into a RigAsset and looks up animations and parts in it by name.
 * ParseText hands the text to a RigReader, whose Read checks the document's outer shape, fills in
 * the picture, animations and parts, and then checks the names that refer from one section to
 * another. A wrong outer shape logs an error and gives null. A bad value further in logs a warning
 * and leaves a default or skips the item, so the rest still loads.
 */
#include "platform/anim/rig.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace kudak {
namespace {

using json = nlohmann::ordered_json;

// Reads one rig document, warning about bad values and keeping defaults.
class RigReader {
 public:
  explicit RigReader(std::string_view path) : path_(path) {}

  void Warn(const std::string& where, const std::string& what) const {
    Log::Warning("rig '" + path_ + "': " + where + ": " + what);
  }

  // Writes `out` only on success, so a caller passes in a field that already holds its default and
  // may ignore the result. The finite check runs on the floats that will be stored.
  bool ReadVec2(const json& j, const std::string& where, Vec2& out) const {
    if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
      Vec2 v{j[0].get<float>(), j[1].get<float>()};
      if (std::isfinite(v.x) && std::isfinite(v.y)) {
        out = v;
        return true;
      }
    }
    Warn(where, "expected [x, y]");
    return false;
  }

  // A missing key and a value of the wrong type both give an empty string, but only the wrong type
  // warns. Callers treat empty as "not given".
  std::string ReadString(const json& obj, const char* key, const std::string& where) const {
    auto it = obj.find(key);
    if (it == obj.end()) return {};
    if (!it->is_string()) {
      Warn(where + "." + key, "expected a string");
      return {};
    }
    return it->get<std::string>();
  }

  float ReadFloat(const json& obj, const char* key, float fallback, const std::string& where) const {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (!it->is_number() || !std::isfinite(it->get<double>())) {
      Warn(where + "." + key, "expected a number");
      return fallback;
    }
    return it->get<float>();
  }

  MotionParams ReadMotion(const json& obj, const std::string& where) const {
    MotionParams m;
    std::string name = ReadString(obj, "motion", where);
    // With no name the motion keeps the default of MotionParams and nothing is logged; amplitude
    // and phase are read either way.
    if (!name.empty()) {
      if (auto motion = MotionFromName(name)) m.motion = *motion;
      else Warn(where + ".motion", "unknown motion '" + name + "', none used");
    }
    m.amplitude = ReadFloat(obj, "amplitude", 1, where);
    m.phase = ReadFloat(obj, "phase", 0, where);
    return m;
  }

  RigAnimation ReadAnimation(const std::string& name, const json& j) const {
    RigAnimation a;
    a.name = name;
    std::string where = "animation '" + name + "'";
    // The entry is still returned with its name, so FindAnimation finds it and it plays for the
    // default duration.
    if (!j.is_object()) {
      Warn(where, "expected an object; 1 s with no motion used");
      return a;
    }
    if (!j.contains("duration")) {
      Warn(where, "no duration; 1 s used");
    } else {
      float d = ReadFloat(j, "duration", RigAnimation::kDefaultDuration, where);
      // A value that is not a number has already warned and come back as 1, so it passes here
      // without a second warning; 0 or -2 takes the else branch. Playback divides by the duration,
      // so it must stay above 0.
      if (d > 0) a.duration = d;
      else Warn(where + ".duration", "must be above 0; 1 s used");
    }
    a.motion = ReadMotion(j, where);
    if (auto it = j.find("parts"); it != j.end()) {
      if (!it->is_object()) {
        Warn(where + ".parts", "expected an object of part motions");
      } else {
        for (auto p = it->begin(); p != it->end(); ++p) {
          if (!p.value().is_object()) {
            Warn(where + ".parts." + p.key(), "expected an object");
            continue;
          }
          a.partMotions.push_back({p.key(), ReadMotion(p.value(), where + ".parts." + p.key())});
        }
      }
    }
    return a;
  }

  bool ReadPart(const json& j, size_t index, RigPart& part) const {
    std::string where = "parts[" + std::to_string(index) + "]";
    if (!j.is_object()) {
      Warn(where, "expected an object; part skipped");
      return false;
    }
    part.name = ReadString(j, "name", where);
    if (part.name.empty()) {
      Warn(where, "a part needs a name; part skipped");
      return false;
    }
    part.sprite = ReadString(j, "sprite", where);
    if (auto it = j.find("offset"); it != j.end()) ReadVec2(*it, where + ".offset", part.offset);
    if (auto it = j.find("size"); it != j.end()) ReadVec2(*it, where + ".size", part.size);
    // The index counts skipped entries too: if parts[1] is skipped, parts[2] still gets draw order
    // 2 although it ends up at index 1 in the asset.
    part.drawOrder = static_cast<int>(index);
    if (auto it = j.find("drawOrder"); it != j.end()) {
      if (it->is_number_integer()) part.drawOrder = it->get<int>();
      else Warn(where + ".drawOrder", "expected an integer");
    }
    return true;
  }

  std::shared_ptr<RigAsset> Read(std::string_view text) const {
    // The last argument turns exceptions off, so malformed text gives a discarded value, which the
    // next line tests.
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
      Log::Error("rig '" + path_ + "' is not a JSON object");
      return nullptr;
    }
    auto anims = doc.find("animations");
    if (anims == doc.end() || !anims->is_object()) {
      Log::Error("rig '" + path_ + "' has no \"animations\" object");
      return nullptr;
    }
    auto rig = std::make_shared<RigAsset>();
    rig->picture = ReadString(doc, "picture", "picture");
    if (auto it = doc.find("size"); it != doc.end()) ReadVec2(*it, "size", rig->pictureSize);
    // ordered_json iterates in file order, so the front of this list is the first animation
    // written in the file, which the default below relies on.
    for (auto it = anims->begin(); it != anims->end(); ++it) rig->animations.push_back(ReadAnimation(it.key(), it.value()));

    if (auto parts = doc.find("parts"); parts != doc.end()) {
      if (!parts->is_array()) {
        Warn("parts", "expected a list; no parts");
      } else {
        for (size_t i = 0; i < parts->size(); ++i) {
          RigPart part;
          if (!ReadPart((*parts)[i], i, part)) continue;
          // Checked before the push, or the part would find itself. The duplicate is kept and
          // drawn by index, but a lookup by name reaches the first one.
          if (rig->FindPart(part.name) >= 0) Warn("parts[" + std::to_string(i) + "]", "second part named '" + part.name + "'");
          rig->parts.push_back(std::move(part));
        }
      }
    }
    // This has to wait until the parts are read. It only warns; the unmatched motion stays in the
    // animation.
    for (auto& a : rig->animations)
      for (auto& pm : a.partMotions)
        if (rig->FindPart(pm.part) < 0) Warn("animation '" + a.name + "'", "no part named '" + pm.part + "'");

    std::string def = ReadString(doc, "default", "default");
    if (!def.empty() && !rig->FindAnimation(def)) {
      Warn("default", "no animation '" + def + "'");
      def.clear();
    }
    // Covers both a missing default and an unknown one cleared above. With an empty "animations"
    // object the default stays empty.
    if (def.empty() && !rig->animations.empty()) def = rig->animations.front().name;
    rig->defaultAnimation = def;
    return rig;
  }

 private:
  std::string path_;
};

}  // namespace

// Null means that the animation gives this part no motion of its own.
const MotionParams* RigAnimation::PartMotion(std::string_view part) const {
  for (auto& pm : partMotions)
    if (pm.part == part) return &pm.motion;
  return nullptr;
}

// The result points into `animations`, so it is good only while the asset lives and the list is
// unchanged. SkeletalAnimation::Start subtracts the list's start from it to get an index.
const RigAnimation* RigAsset::FindAnimation(std::string_view name) const {
  for (auto& a : animations)
    if (a.name == name) return &a;
  return nullptr;
}

int RigAsset::FindPart(std::string_view name) const {
  for (size_t i = 0; i < parts.size(); ++i)
    if (parts[i].name == name) return static_cast<int>(i);
  return -1;
}

std::shared_ptr<RigAsset> RigAsset::Parse(const Files::Bytes& bytes, std::string_view path) {
  // The view covers the caller's bytes without a copy; parsing is finished before this returns.
  return ParseText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path);
}

std::shared_ptr<RigAsset> RigAsset::ParseText(std::string_view text, std::string_view path) {
  auto rig = RigReader(path).Read(text);
  if (rig) rig->path = std::string(path);
  return rig;
}

}  // namespace kudak
