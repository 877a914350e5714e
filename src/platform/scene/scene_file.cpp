/*
 * Parses scene text into a SceneDocument and builds that document's objects and components in a
 * World. ParseScene enforces the size and depth limits before parsing, and InstantiateScene runs a
 * Loader over the result in three passes. The first creates every object and component, the second
 * fills component fields from the JSON, and the third checks that required references are set.
 * This order lets a field refer to an object that appears later in the text. An error in any pass
 * is thrown up to InstantiateScene, which destroys the scene's root objects and reports one
 * message.
 */
#include "platform/scene/scene_file.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <cstring>
#include <stdexcept>
#include <unordered_set>

#include "platform/core/action_list.h"
#include "platform/scene/asset.h"
#include "platform/scene/asset_library.h"
#include "platform/scene/json_depth.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

using nlohmann::json;

namespace kudak {

// The file name is kept beside the parsed tree because each load error message starts with it,
// long after parsing is done.
struct SceneDocument {
  std::string fileName;
  json root;
};

const std::string& SceneFileName(const SceneDocument& doc) { return doc.fileName; }

// Walks every string value in the document, whatever field it belongs to, and keeps those ending
// in one of the extensions. Object keys are not looked at. Each path is listed once, in the order
// first met.
std::vector<std::string> SceneAssetPaths(const SceneDocument& doc, const std::vector<std::string_view>& extensions) {
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  auto isPicture = [&](const std::string& v) {
    // The comparison is case-sensitive, and the strict size test asks for something before the
    // extension: with ".png", "a.png" counts but a bare ".png" does not.
    for (std::string_view ext : extensions)
      if (v.size() > ext.size() && v.ends_with(ext)) return true;
    return false;
  };
  // The document was bounded in depth before it was parsed, so recursion is safe.
  std::function<void(const json&)> walk = [&](const json& j) {
    if (j.is_string()) {
      const auto& v = j.get_ref<const std::string&>();
      // insert().second is true only the first time a path is seen, so a picture used by ten
      // objects gives one entry.
      if (isPicture(v) && seen.insert(v).second) out.push_back(v);
    } else if (j.is_structured()) {
      // Iterating a JSON object this way yields its values, so lists and objects are handled by
      // the same loop.
      for (const auto& child : j) walk(child);
    }
  };
  walk(doc.root);
  return out;
}

// Returns null on failure and writes the reason to error if the caller passed one. The checks run
// from cheapest to dearest: length, nesting, syntax, then the one structural demand that "objects"
// is a list. What the objects contain is not checked until the scene is instantiated.
std::shared_ptr<const SceneDocument> ParseScene(std::string_view text, std::string fileName, std::string* error,
                                                const SceneLimits& limits) {
  auto doc = std::make_shared<SceneDocument>();
  // The name is moved out of the parameter here, so the messages below must read doc->fileName.
  doc->fileName = std::move(fileName);
  if (static_cast<int64_t>(text.size()) > limits.maxBytes) {
    if (error)
      *error = doc->fileName + ": " + std::to_string(text.size()) + " bytes, larger than the limit of " +
               std::to_string(limits.maxBytes) + " for a scene (packs.maxSceneBytes)";
    return nullptr;
  }
  // Depth is measured on the raw text because the recursive walks over the tree (SceneAssetPaths,
  // CreateObject, Apply) go as deep as the document nests. A document exactly at the limit is
  // accepted.
  JsonDepth depth;
  depth.Feed(text);
  if (depth.deepest() > limits.maxDepth) {
    if (error)
      *error = doc->fileName + ": nested deeper than the limit of " + std::to_string(limits.maxDepth) +
               " levels for a scene (packs.maxSceneDepth)";
    return nullptr;
  }
  // The last argument turns exceptions off, so malformed text comes back as a discarded value,
  // tested next.
  doc->root = json::parse(text.begin(), text.end(), nullptr, false);
  if (doc->root.is_discarded()) {
    if (error) *error = doc->fileName + ": not valid JSON";
    return nullptr;
  }
  // The order of the tests matters: "objects" may be looked up only once the root is known to be
  // an object that contains it.
  if (!doc->root.is_object() || !doc->root.contains("objects") || !doc->root["objects"].is_array()) {
    if (error) *error = doc->fileName + ": a scene needs an \"objects\" list";
    return nullptr;
  }
  return doc;
}

namespace {

// Carries a finished message from any depth of the load to InstantiateScene, and keeps content
// errors apart from other runtime errors.
struct LoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A component that exists but whose fields are still to be filled. The fields pointer leads into
// the document's own JSON, so the document must outlive the Loader and stay unchanged while it
// runs.
struct PendingComponent {
  Component* component;
  Object* object;
  const json* fields;
};

// Holds the state of one load. CreateAll, FillAll and CheckRequiredAll must be called in that
// order, once each, since the later two work from the pending list and the roots that the first
// one collects.
class Loader {
 public:
  Loader(World& w, const SceneDocument& d, std::shared_ptr<const AssetSource> a)
      : world_(w), doc_(d), assets_(std::move(a)), cache_(w.System<AssetLibrary>().cache()) {}

  void CreateAll() {
    for (const json& o : doc_.root["objects"]) CreateObject(o, nullptr);
  }

  void FillAll() {
    for (auto& p : pending_) Fill(p);
  }

  // After every field is filled, so a reference to a later object counts.
  void CheckRequiredAll() {
    for (auto& p : pending_) {
      FieldCollector fc;
      p.component->Fields(fc);
      CheckFields(fc, p.object, std::string(p.component->TypeName()));
    }
  }

  // Top-level objects in document order. Absolute paths are looked up here, a failed load is
  // undone from here, and a successful one hands the list to the caller.
  std::vector<Object*> roots;
  std::vector<Object*> created;

 private:
  // Builds "file: object PATH, field NAME: reason", leaving out the object or the field when there
  // is none. It always throws, and callers rely on that: the code after a failed check goes on to
  // use the value as if the check had passed.
  [[noreturn]] void Fail(const Object* o, std::string_view field, const std::string& what) const {
    std::string msg = doc_.fileName;
    if (o) msg += ": object " + o->Path();
    if (!field.empty()) msg += ", field " + std::string(field);
    msg += ": " + what;
    throw LoadError(msg);
  }

  // Reads a position-like or scale value. A missing z becomes 0, or 1 for a scale so that depth is
  // left unscaled; a scale may also be a single number, so 2 gives (2, 2, 1). The fail callback
  // must not return, because the elements are read right after the checks.
  static Vec3 ReadVec(const json& v, bool isScale, const std::function<void(const std::string&)>& fail) {
    if (isScale && v.is_number()) {
      float s = v.get<float>();
      return {s, s, 1};
    }
    if (!v.is_array() || v.size() < 2 || v.size() > 3) fail("expected [x, y] or [x, y, z]");
    for (auto& e : v)
      if (!e.is_number()) fail("expected numbers");
    return {v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : (isScale ? 1.0f : 0.0f)};
  }

  // Creates one object, then its components, then its children by recursion. Component fields are
  // only queued, since the objects they refer to may not exist yet.
  void CreateObject(const json& j, Object* parent) {
    if (!j.is_object()) Fail(parent, "", "an object must be a JSON object");
    std::string name = j.value("name", std::string());
    // Reported against the parent, because the object itself has not been created at this point.
    if (!j.contains("name") || !j["name"].is_string()) Fail(parent, "name", "every object needs a name");
    Object& o = world_.CreateObject(name, parent);
    created.push_back(&o);
    // Recorded straight after creation, before anything else can fail, so that a half-built root
    // is still found when the load is undone.
    if (!parent) roots.push_back(&o);
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      const json& v = it.value();
      auto fail = [&](const std::string& what) { Fail(&o, key, what); };
      // The name is already used, and the other two are handled after the loop, once the object's
      // own properties are set.
      if (key == "name" || key == "components" || key == "children") continue;
      if (key == "active") {
        if (!v.is_boolean()) fail("expected true or false");
        o.SetActive(v.get<bool>());
      } else if (key == "tag") {
        if (!v.is_string()) fail("expected a string");
        o.tag = v.get<std::string>();
      } else if (key == "layer") {
        if (!v.is_string()) fail("expected a layer name");
        o.SetLayerName(v.get<std::string>());
      } else if (key == "position") {
        o.SetLocalPosition(ReadVec(v, false, fail));
      } else if (key == "rotation") {
        if (!v.is_number()) fail("expected degrees");
        o.SetLocalRotation(v.get<float>());
      } else if (key == "scale") {
        o.SetLocalScale(ReadVec(v, true, fail));
      } else {
        // Unknown keys are errors, so a misspelt property stops the load instead of being ignored.
        fail("unknown object property");
      }
    }
    if (j.contains("components")) {
      const json& comps = j["components"];
      if (!comps.is_array()) Fail(&o, "components", "expected a list");
      for (const json& c : comps) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
          Fail(&o, "components", "each component needs a \"type\"");
        std::string type = c["type"].get<std::string>();
        auto comp = world_.Registry().Create(type);
        if (!comp) Fail(&o, "type", "unknown component type '" + type + "'");
        Component& added = o.AttachComponent(std::move(comp));
        if (c.contains("enabled")) {
          if (!c["enabled"].is_boolean()) Fail(&o, "enabled", "expected true or false");
          added.SetEnabled(c["enabled"].get<bool>());
        }
        // Queued in creation order, parents before their children. The component's whole JSON
        // object is kept; Fill skips the "type" and "enabled" keys already dealt with here.
        pending_.push_back({&added, &o, &c});
      }
    }
    if (j.contains("children")) {
      if (!j["children"].is_array()) Fail(&o, "children", "expected a list");
      for (const json& ch : j["children"]) CreateObject(ch, &o);
    }
  }

  // Resolves "." to the object itself, "./A/B" to a descendant and "/Root/A" to a path below one
  // of this scene's roots. Other objects in the world are not searched. Any other form, including
  // an empty path, gives null.
  Object* ResolvePath(const Object* self, std::string_view path) const {
    if (path == ".") return const_cast<Object*>(self);
    if (path.rfind("./", 0) == 0) {
      Object* o = self->FindPath(path.substr(2));
      // Getting the starting object back counts as unresolved; "." is the one way to name oneself.
      return o == self ? nullptr : o;
    }
    if (path.empty() || path.front() != '/') return nullptr;
    path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    // For "/Root/Child" the root name is "Root" and "Child" is looked up below it. Several roots
    // may share a name, so a failed lookup moves on to the next match instead of giving up.
    for (Object* r : roots) {
      if (r->name != rootName) continue;
      if (slash == std::string_view::npos) return r;
      Object* o = r->FindPath(path.substr(slash + 1));
      if (o && o != r) return o;
    }
    return nullptr;
  }

  // The name is an owned copy, because the visitor is handed only a view of it.
  struct CollectedField {
    std::string name;
    FieldRef field;
    bool required;
  };
  // Turns a component's or record's field visit into a list that can be searched by name. The
  // pointer from Find leads into that list and holds only until another field is added. If a name
  // occurs twice, the first one wins.
  struct FieldCollector : FieldVisitor {
    std::vector<CollectedField> fields;
    void Visit(std::string_view name, FieldRef f) override { fields.push_back({std::string(name), f, false}); }
    void VisitRequired(std::string_view name, FieldRef f) override { fields.push_back({std::string(name), f, true}); }
    const FieldRef* Find(std::string_view n) const {
      for (auto& c : fields)
        if (c.name == n) return &c.field;
      return nullptr;
    }
  };

  // Goes through every field the component declares, not only those in the file, so a required
  // reference the scene never mentions is caught too.
  void CheckFields(const FieldCollector& fc, const Object* o, const std::string& prefix) {
    for (auto& c : fc.fields) CheckRequired(c.field, c.required, o, prefix + "." + c.name);
  }

  // Records, lists and optionals are walked for marks of their own; a mark
  // on a list of references holds for every entry.
  void CheckRequired(FieldRef f, bool required, const Object* o, const std::string& path) {
    switch (f.kind) {
      case FieldKind::ObjectRef:
      case FieldKind::ComponentRef: {
        if (!required) break;
        RawRef raw;
        // Reference fields are read and written as a raw slot and serial, whatever type they point
        // to; ApplyRef stores them the same way.
        std::memcpy(&raw, f.ptr, sizeof raw);
        if (!world_.Resolve(raw.slot, raw.serial)) Fail(o, path, "a required reference is not set");
        break;
      }
      case FieldKind::List: {
        auto* ops = static_cast<const ListOps*>(f.ops);
        // An empty list passes even when marked, as there is no entry to check. The index goes
        // into the path, so a message can name an entry such as "targets[2]".
        for (size_t i = 0, n = ops->size(f.ptr); i < n; ++i)
          CheckRequired(ops->at(f.ptr, i), required, o, path + "[" + std::to_string(i) + "]");
        break;
      }
      case FieldKind::Record: {
        // The record's own mark is not handed down: only marks on the fields inside it count.
        FieldCollector fc;
        static_cast<const RecordOps*>(f.ops)->visit(f.ptr, fc);
        CheckFields(fc, o, path);
        break;
      }
      case FieldKind::Optional: {
        auto* ops = static_cast<const OptionalOps*>(f.ops);
        // An absent optional passes even when marked; a present one is checked as if it were the
        // field itself.
        if (ops->has(f.ptr)) CheckRequired(ops->value(f.ptr), required, o, path);
        break;
      }
      default: break;
    }
  }

  void Fill(const PendingComponent& p) {
    FieldCollector fc;
    p.component->Fields(fc);
    for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
      if (it.key() == "type" || it.key() == "enabled") continue;
      // "fields": {...} holds fields whose names the component's own keys
      // take (a field called "type"), for a component without a "fields".
      if (it.key() == "fields" && it.value().is_object() && !fc.Find("fields")) {
        // Names in here go straight to FillOne, without the skip above, so "type" and "enabled"
        // are ordinary fields at this level.
        for (auto in = it.value().begin(); in != it.value().end(); ++in) FillOne(fc, p, in.key(), in.value());
        continue;
      }
      FillOne(fc, p, it.key(), it.value());
    }
  }

  void FillOne(FieldCollector& fc, const PendingComponent& p, const std::string& key, const json& value) {
    const FieldRef* f = fc.Find(key);
    if (!f) Fail(p.object, std::string(p.component->TypeName()) + "." + key, "unknown field");
    Apply(*f, value, p.object, std::string(p.component->TypeName()) + "." + key);
  }

  // Fields the JSON leaves out keep the value they had. A new collector is made for each record,
  // so nested records do not disturb the one the caller is searching.
  void ApplyRecord(FieldRef f, const json& v, const Object* o, const std::string& path) {
    if (!v.is_object()) Fail(o, path, "expected a record (JSON object)");
    FieldCollector fc;
    static_cast<const RecordOps*>(f.ops)->visit(f.ptr, fc);
    for (auto it = v.begin(); it != v.end(); ++it) {
      const FieldRef* sub = fc.Find(it.key());
      if (!sub) Fail(o, path + "." + it.key(), "unknown field");
      Apply(*sub, it.value(), o, path + "." + it.key());
    }
  }

  void ApplyRef(FieldRef f, const json& v, const Object* o, const std::string& path) {
    // Slot 0 and serial 0 are what null writes, clearing the reference. If the field is required,
    // CheckRequiredAll decides later whether that is allowed.
    RawRef raw{0, 0};
    if (!v.is_null()) {
      if (!v.is_string()) Fail(o, path, "expected a path such as \"/Root/Child\" or null");
      Object* target = ResolvePath(o, v.get<std::string>());
      if (!target) Fail(o, path, "reference to '" + v.get<std::string>() + "' does not resolve");
      const Entity* e = target;
      if (f.kind == FieldKind::ComponentRef) {
        auto* ops = static_cast<const ComponentRefOps*>(f.ops);
        e = nullptr;
        // The path names an object, not a component, so the first component on it that the field's
        // type accepts is taken. With two that fit, their order on the object decides.
        for (auto& c : target->components())
          if (ops->accepts(c.get())) { e = c.get(); break; }
        if (!e) Fail(o, path, "object '" + v.get<std::string>() + "' has no " + ops->typeName);
      }
      raw = {e->Slot(), e->Serial()};
    }
    std::memcpy(f.ptr, &raw, sizeof raw);
  }

  // Fills a list of calls, checking each target, component and method now so that a wrong name
  // fails the load rather than the moment the call is made.
  void ApplyActions(ActionList& list, const json& v, const Object* o, const std::string& path) {
    if (!v.is_array()) Fail(o, path, "expected a list of calls");
    // The file's list replaces whatever the component put there by default; an empty list
    // therefore clears it.
    list.RemoveAll();
    for (const json& c : v) {
      if (!c.is_object() || !c.contains("target") || !c.contains("method") || !c["method"].is_string())
        Fail(o, path, "a call needs \"target\", \"type\" and \"method\"");
      Object* target = c["target"].is_string() ? ResolvePath(o, c["target"].get<std::string>()) : nullptr;
      if (!target) Fail(o, path, "call target does not resolve");
      std::string type = c.value("type", std::string());
      Component* comp = type.empty() ? nullptr : target->GetComponentByType(type);
      if (!comp) Fail(o, path, "call target has no component '" + type + "'");
      PersistentCall call{comp, c["method"].get<std::string>(), {}};
      // Only compares names: it looks for the wanted one among the methods the component reports
      // and calls none of them.
      struct Has : MethodVisitor {
        std::string_view want;
        bool found = false;
        void Method(std::string_view n, const std::function<void(const MethodArg&)>&) override { found |= n == want; }
      } has;
      // This is a view of call.method, so the check must finish before the call is moved into the
      // list.
      has.want = call.method;
      comp->Methods(has);
      if (!has.found) Fail(o, path, type + " has no method '" + call.method + "'");
      if (c.contains("arg")) {
        const json& a = c["arg"];
        if (a.is_boolean()) call.arg = {MethodArg::Kind::Bool, a.get<bool>(), 0, 0, {}};
        else if (a.is_number_integer()) call.arg = {MethodArg::Kind::Int, false, a.get<int>(), a.get<float>(), {}};
        else if (a.is_number()) call.arg = {MethodArg::Kind::Float, false, 0, a.get<float>(), {}};
        else if (a.is_string()) call.arg = {MethodArg::Kind::String, false, 0, 0, a.get<std::string>()};
        else Fail(o, path, "a call argument is a bool, a number or a string");
      }
      list.AddPersistent(std::move(call));
    }
  }

  // Reads "#rrggbb" or "#rrggbbaa" in either letter case. "#ff8000" gives 255, 128, 0 and the
  // default alpha 255, stored as about (1, 0.502, 0, 1). On failure out is left untouched.
  static bool ParseHexColor(const std::string& s, Color& out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    auto hex = [&](size_t i) -> int {
      auto d = [](char ch) { return ch >= '0' && ch <= '9' ? ch - '0' : (ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : (ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1)); };
      int hi = d(s[i]), lo = d(s[i + 1]);
      // -1 cannot come from two valid digits, whose range is 0 to 255, so it can mark a bad pair.
      return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
    };
    int r = hex(1), g = hex(3), b = hex(5), a = s.size() == 9 ? hex(7) : 255;
    if (r < 0 || g < 0 || b < 0 || a < 0) return false;
    out = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    return true;
  }

  // Writes one JSON value into the field, with the kind deciding both the accepted JSON and the
  // C++ type behind the pointer. Lists, records and optionals come back here for their contents,
  // extending the path so that an error names the exact spot.
  void Apply(FieldRef f, const json& v, const Object* o, const std::string& path) {
    auto fail = [&](const std::string& what) { Fail(o, path, what); };
    switch (f.kind) {
      case FieldKind::Bool:
        if (!v.is_boolean()) fail("expected true or false");
        *static_cast<bool*>(f.ptr) = v.get<bool>();
        break;
      case FieldKind::Int:
      // Enums are given by number, not by name. A value written 3.0 is refused, since JSON numbers
      // with a fraction part are read as floats; the float kinds below accept both forms.
      case FieldKind::Enum:
        if (!v.is_number_integer()) fail("expected an integer");
        *static_cast<int32_t*>(f.ptr) = v.get<int32_t>();
        break;
      case FieldKind::Int64:
        if (!v.is_number_integer()) fail("expected an integer");
        *static_cast<int64_t*>(f.ptr) = v.get<int64_t>();
        break;
      case FieldKind::Float:
        if (!v.is_number()) fail("expected a number");
        *static_cast<float*>(f.ptr) = v.get<float>();
        break;
      case FieldKind::Double:
        if (!v.is_number()) fail("expected a number");
        *static_cast<double*>(f.ptr) = v.get<double>();
        break;
      case FieldKind::String:
        if (!v.is_string()) fail("expected a string");
        *static_cast<std::string*>(f.ptr) = v.get<std::string>();
        break;
      case FieldKind::Vec2: {
        // A third number is accepted and dropped.
        Vec3 p = ReadVec(v, false, fail);
        *static_cast<Vec2*>(f.ptr) = p.xy();
        break;
      }
      case FieldKind::Vec3: *static_cast<Vec3*>(f.ptr) = ReadVec(v, false, fail); break;
      case FieldKind::Color: {
        Color c;
        if (v.is_string()) {
          if (!ParseHexColor(v.get<std::string>(), c)) fail("expected \"#rrggbb\" or \"#rrggbbaa\"");
        } else {
          if (!v.is_array() || v.size() < 3 || v.size() > 4) fail("expected [r, g, b] or [r, g, b, a]");
          for (auto& e : v)
            if (!e.is_number()) fail("expected numbers");
          // List components are used as they stand, not divided by 255 as the hex digits are; a
          // missing alpha means opaque.
          c = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f};
        }
        *static_cast<Color*>(f.ptr) = c;
        break;
      }
      case FieldKind::Rect:
        if (!v.is_array() || v.size() != 4) fail("expected [x, y, width, height]");
        for (auto& e : v)
          if (!e.is_number()) fail("expected numbers");
        *static_cast<Rect*>(f.ptr) = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
        break;
      case FieldKind::ObjectRef:
      case FieldKind::ComponentRef: ApplyRef(f, v, o, path); break;
      case FieldKind::Asset: {
        auto* ops = static_cast<const AssetOps*>(f.ops);
        if (v.is_null()) {
          // An empty path makes LoadAsset return an empty reference, so null clears the field
          // without logging a missing file.
          ops->load(f.ptr, cache_, assets_, "");
          break;
        }
        if (!v.is_string()) fail(std::string("expected the path of a ") + ops->field.kind);
        // A missing asset is logged by the cache and left as a stand-in or none.
        ops->load(f.ptr, cache_, assets_, v.get<std::string>());
        break;
      }
      case FieldKind::List: {
        if (!v.is_array()) fail("expected a list");
        auto* ops = static_cast<const ListOps*>(f.ops);
        // Resized before any entry is addressed, as growing a list may move its entries. Leftover
        // defaults beyond the file's length are dropped.
        ops->resize(f.ptr, v.size());
        for (size_t i = 0; i < v.size(); ++i) Apply(ops->at(f.ptr, i), v[i], o, path + "[" + std::to_string(i) + "]");
        break;
      }
      case FieldKind::Record: ApplyRecord(f, v, o, path); break;
      case FieldKind::Optional: {
        auto* ops = static_cast<const OptionalOps*>(f.ops);
        // Null empties the optional; any other value first creates the content, then fills it in
        // place.
        if (v.is_null()) ops->reset(f.ptr);
        else Apply(ops->emplace(f.ptr), v, o, path);
        break;
      }
      case FieldKind::Actions: ApplyActions(*static_cast<ActionList*>(f.ptr), v, o, path); break;
    }
  }

  World& world_;
  const SceneDocument& doc_;
  std::shared_ptr<const AssetSource> assets_;
  // Belongs to the world's AssetLibrary, so scenes loaded into the same world share what is
  // already cached.
  AssetCache& cache_;
  std::vector<PendingComponent> pending_;
};

}  // namespace

// Builds the whole scene or reports failure. The roots output is written only on success and error
// only on failure; either may be null.
bool InstantiateScene(World& world, const SceneDocument& doc, const std::shared_ptr<const AssetSource>& assets,
                      std::string* error, std::vector<Object*>* roots) {
  // Declared outside the try block so that the handlers can still reach the roots created before
  // the error.
  Loader loader(world, doc, assets);
  try {
    loader.CreateAll();
    loader.FillAll();
    loader.CheckRequiredAll();
  } catch (const LoadError& e) {
    if (error) *error = e.what();
    // Undone in reverse order of creation.
    for (auto it = loader.roots.rbegin(); it != loader.roots.rend(); ++it) world.DestroyImmediate(**it);
    // A type mismatch the JSON library finds by itself, such as a number as the "type" of a call,
    // arrives in the next handler as its own exception and is undone in the same way.
    return false;
  } catch (const json::exception& e) {
    if (error) *error = doc.fileName + ": " + e.what();
    for (auto it = loader.roots.rbegin(); it != loader.roots.rend(); ++it) world.DestroyImmediate(**it);
    return false;
  }
  if (roots) *roots = loader.roots;
  return true;
}

}  // namespace kudak
