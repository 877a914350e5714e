/*
 * Reads a live value out of the scene by a textual path and turns it into text or compares it with
 * expected text. ResolveFieldPath finds a starting object or component, then walks the rest of the
 * path through the Fields lists, following references, optionals, records and list elements. Its
 * result is either a reference to the field's own storage or, for object properties such as
 * position, text made on the spot. FormatField and FieldEquals take that result, and ObjectOfField
 * turns a reference field into the object it leads to. A FieldRef must be used while the component
 * or list element it points into still exists.
 */
#include "platform/core/field_path.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <vector>

#include "platform/core/action_list.h"
#include "platform/core/world.h"

namespace kudak {
namespace {

// Picks one field out of a Fields walk. The walk cannot be stopped early, so `found` is tested on
// each visit and the first field of a given name wins.
struct Collector : FieldVisitor {
  std::string_view want;
  std::optional<FieldRef> found;
  void Visit(std::string_view name, FieldRef f) override {
    if (!found && name == want) found = f;
  }
};

std::optional<FieldRef> FieldOf(Component& c, std::string_view name) {
  Collector col;
  col.want = name;
  c.Fields(col);
  return col.found;
}

// `rec` must be of kind Record, since `ops` is cast without a check.
std::optional<FieldRef> FieldOfRecord(FieldRef rec, std::string_view name) {
  Collector col;
  col.want = name;
  static_cast<const RecordOps*>(rec.ops)->visit(rec.ptr, col);
  return col.found;
}

// Reads the slot and serial straight from the field's bytes, because the Ref's type is not known
// here; this relies on a Ref beginning with its RawRef. Serial 0 means an empty reference. The
// target is looked up in the current world, so the result is null when there is none.
Entity* RefTarget(FieldRef f) {
  RawRef raw;
  std::memcpy(&raw, f.ptr, sizeof raw);
  if (raw.serial == 0) return nullptr;
  World* w = World::Current();
  return w ? w->Resolve(raw.slot, raw.serial) : nullptr;
}

// Joins without spaces, so 1, 2.5 and 0 give "1,2.5,0". FieldEquals splits on the same comma.
std::string Vec(std::initializer_list<float> v) {
  std::string s;
  for (float x : v) {
    if (!s.empty()) s += ",";
    s += FormatNumber(x);
  }
  return s;
}

Component* ComponentOfType(Object& o, std::string_view type) {
  for (auto& c : o.components())
    if (c->TypeName() == type) return c.get();
  return nullptr;
}

// Positions and scale come back as "x,y,z". An unknown name gives nullopt, which lets the caller
// word the error.
std::optional<std::string> ObjectPseudo(Object& o, std::string_view name) {
  if (name == "name") return o.name;
  if (name == "activeSelf") return o.activeSelf() ? "true" : "false";
  if (name == "activeInHierarchy") return o.activeInHierarchy() ? "true" : "false";
  Vec3 p;
  if (name == "position") p = o.position();
  else if (name == "localPosition") p = o.localPosition();
  else if (name == "localScale") p = o.localScale();
  else return std::nullopt;
  return Vec({p.x, p.y, p.z});
}

}  // namespace

std::string FormatNumber(double v) {
  if (std::fabs(v - std::round(v)) < 1e-9 && std::fabs(v) < 1e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(std::llround(v)));
    return buf;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

// Walks one step at a time and stops at the first error, with the part walked so far in the
// message. For "@Shop.items[2].price", the component of type Shop is found first and
// ".items[2].price" remains; ".items" makes `cur` the list, "[2]" makes it the third element, and
// ".price" looks inside that record.
FieldPathResult ResolveFieldPath(World& world, std::string_view path) {
  FieldPathResult r;
  if (path.empty() || path.front() != '@') {
    r.error = "a field path starts with @";
    return r;
  }
  path.remove_prefix(1);
  std::optional<FieldRef> cur;
  Component* inComponent = nullptr;
  Object* inObject = nullptr;
  std::string walked;
  if (!path.empty() && path.front() == '/') {
    // `@/Root/Child.Type.field`: one object's own component, where the
    // first component of its type in the scene is another object's.
    size_t dot = path.find('.');
    // The object path ends at the first dot, so this form cannot name an object that has a dot in
    // its name.
    std::string objectPath(path.substr(0, dot));
    inObject = world.FindPath(objectPath);
    if (!inObject) {
      r.error = "no object at @" + objectPath;
      return r;
    }
    if (dot == std::string_view::npos) {
      r.error = "a field path names a field after the object";
      return r;
    }
    walked = "@" + objectPath;
    path.remove_prefix(dot);
  } else {
    size_t dot = path.find_first_of(".[");
    std::string type(path.substr(0, dot));
    inComponent = world.FindComponentByType(type);
    if (!inComponent) {
      r.error = "no " + type + " in the scene";
      return r;
    }
    if (dot == std::string_view::npos) {
      r.error = "a field path names a field after the type";
      return r;
    }
    walked = "@" + type;
    path.remove_prefix(dot);
  }
  while (!path.empty()) {
    if (path.front() == '.') {
      path.remove_prefix(1);
      size_t end = path.find_first_of(".[");
      std::string_view name = path.substr(0, end);
      path.remove_prefix(end == std::string_view::npos ? path.size() : end);
      walked += '.';  // appended piecewise: "." + string trips a GCC 12 false -Wrestrict
      walked += name;
      // A reference is followed only when another name comes after it. Clearing `cur` makes that
      // name a lookup on the target instead of on the reference field.
      if (cur && (cur->kind == FieldKind::ComponentRef || cur->kind == FieldKind::ObjectRef)) {
        Entity* e = RefTarget(*cur);
        if (!e) {
          r.error = walked + ": the reference before it is empty";
          return r;
        }
        // `inComponent` may still hold an earlier component when `inObject` is set, which is why
        // the lookup below tests `inObject` first.
        if (cur->kind == FieldKind::ComponentRef) inComponent = static_cast<Component*>(e);
        else inObject = static_cast<Object*>(e);
        cur.reset();
      }
      if (cur && cur->kind == FieldKind::Optional) {
        auto* ops = static_cast<const OptionalOps*>(cur->ops);
        if (!ops->has(cur->ptr)) {
          r.error = walked + ": the optional before it is empty";
          return r;
        }
        cur = ops->value(cur->ptr);
      }
      std::optional<FieldRef> next;
      if (cur && cur->kind == FieldKind::Record) next = FieldOfRecord(*cur, name);
      else if (!cur && inObject) {
        // An object's component by its type, when more follows.
        if (Component* c = ComponentOfType(*inObject, name); c && !path.empty()) {
          inComponent = c;
          // Cleared so that the next name is looked up among the component's fields.
          inObject = nullptr;
          continue;
        }
        auto pseudo = ObjectPseudo(*inObject, name);
        if (!pseudo) {
          r.error = walked + 
              ": objects have name, activeSelf, activeInHierarchy, position, localPosition, localScale and their "
              "components by type";
          return r;
        }
        if (!path.empty()) {
          r.error = walked + ": nothing follows an object's " + std::string(name);
          return r;
        }
        FieldValue v;
        v.isObjectPseudo = true;
        // This text is a snapshot: later changes to the object do not show in it, unlike a field
        // reference, which is read when formatted.
        v.text = *pseudo;
        r.value = v;
        return r;
      } else if (!cur && inComponent) {
        next = FieldOf(*inComponent, name);
        // A component's object's pseudo-fields, when the component has no
        // field of that name (`...shapePiece.localPosition`).
        if (!next && path.empty())
          if (auto pseudo = ObjectPseudo(inComponent->object(), name)) {
            FieldValue v;
            v.isObjectPseudo = true;
            v.text = *pseudo;
            r.value = v;
            return r;
          }
      }
      if (!next) {
        r.error = walked + ": no such field";
        return r;
      }
      cur = next;
      inObject = nullptr;
    } else if (path.front() == '[') {
      size_t close = path.find(']');
      if (close == std::string_view::npos) {
        r.error = walked + ": missing ]";
        return r;
      }
      std::string idxText(path.substr(1, close - 1));
      path.remove_prefix(close + 1);
      walked += "[" + idxText + "]";
      char* endp = nullptr;
      long idx = std::strtol(idxText.c_str(), &endp, 10);
      // `cur` must be a list, and the whole text between the brackets must be a number, so "[2x]"
      // and "[-1]" are refused here. A number too large for long is clamped by strtol and then
      // fails the length test below.
      if (!cur || cur->kind != FieldKind::List || *endp != '\0' || idx < 0) {
        r.error = walked + ": not a list index";
        return r;
      }
      auto* ops = static_cast<const ListOps*>(cur->ops);
      if (static_cast<size_t>(idx) >= ops->size(cur->ptr)) {
        r.error = walked + ": index out of range (length " + std::to_string(ops->size(cur->ptr)) + ")";
        return r;
      }
      cur = ops->at(cur->ptr, static_cast<size_t>(idx));
    } else {
      r.error = walked + ": unexpected '" + std::string(1, path.front()) + "'";
      return r;
    }
  }
  if (!cur) {
    r.error = walked + ": not a field";
    return r;
  }
  // A path that ends on a reference yields the reference field itself; ObjectOfField follows it to
  // the object.
  r.value = FieldValue{*cur, false, {}};
  return r;
}

// Looks through one optional. A component reference gives the object that owns the component; an
// empty reference, an empty optional or any other kind gives null.
Object* ObjectOfField(const FieldValue& v) {
  if (v.isObjectPseudo) return nullptr;
  FieldRef f = v.ref;
  if (f.kind == FieldKind::Optional) {
    auto* ops = static_cast<const OptionalOps*>(f.ops);
    if (!ops->has(f.ptr)) return nullptr;
    f = ops->value(f.ptr);
  }
  if (f.kind == FieldKind::ObjectRef) return static_cast<Object*>(RefTarget(f));
  if (f.kind == FieldKind::ComponentRef) {
    auto* c = static_cast<Component*>(RefTarget(f));
    return c ? &c->object() : nullptr;
  }
  return nullptr;
}

std::string FormatField(const FieldValue& v) {
  if (v.isObjectPseudo) return v.text;
  FieldRef f = v.ref;
  switch (f.kind) {
    case FieldKind::Bool: return *static_cast<bool*>(f.ptr) ? "true" : "false";
    case FieldKind::Int:
    // Enum fields are read as 32-bit integers, so they must be stored in four bytes, and they
    // print as numbers rather than names.
    case FieldKind::Enum: return std::to_string(*static_cast<int32_t*>(f.ptr));
    case FieldKind::Int64: return std::to_string(*static_cast<int64_t*>(f.ptr));
    case FieldKind::Float: return FormatNumber(*static_cast<float*>(f.ptr));
    case FieldKind::Double: return FormatNumber(*static_cast<double*>(f.ptr));
    case FieldKind::String: return *static_cast<std::string*>(f.ptr);
    case FieldKind::Vec2: {
      auto p = *static_cast<Vec2*>(f.ptr);
      return Vec({p.x, p.y});
    }
    case FieldKind::Vec3: {
      auto p = *static_cast<Vec3*>(f.ptr);
      return Vec({p.x, p.y, p.z});
    }
    case FieldKind::Color: {
      auto c = *static_cast<Color*>(f.ptr);
      return Vec({c.r, c.g, c.b, c.a});
    }
    case FieldKind::Rect: {
      auto c = *static_cast<Rect*>(f.ptr);
      return Vec({c.x, c.y, c.width, c.height});
    }
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef: {
      // A component reference prints its object's path, so two components on one object look the
      // same here.
      Object* o = ObjectOfField(v);
      return o ? o->Path() : "null";
    }
    case FieldKind::Asset: {
      auto* ops = static_cast<const AssetFieldOps*>(f.ops);
      std::string p = ops->path(f.ptr);
      return p.empty() ? "null" : p;
    }
    // A list prints as its length, so comparing a list field with "3" checks that it has three
    // elements.
    case FieldKind::List: return std::to_string(static_cast<const ListOps*>(f.ops)->size(f.ptr));
    case FieldKind::Record: return "{...}";
    case FieldKind::Optional: {
      auto* ops = static_cast<const OptionalOps*>(f.ops);
      return ops->has(f.ptr) ? FormatField({ops->value(f.ptr), false, {}}) : "null";
    }
    case FieldKind::Actions: return std::to_string(static_cast<ActionList*>(f.ptr)->Count());
  }
  return "?";
}

// Exact text is tried first, which settles names, paths and booleans. Otherwise both sides are
// split at commas and must have the same number of parts, each a number on both sides:
// "1,0.333333" equals "1.0,0.333" because the parts differ by 0 and about 0.0003.
bool FieldEquals(const FieldValue& v, std::string_view expected) {
  std::string have = FormatField(v);
  if (have == expected) return true;
  auto num = [](const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // The whole part must be a number, so an empty part, as after a trailing comma, makes the
    // comparison fail.
    return !s.empty() && end && *end == '\0';
  };
  // Numbers, and comma-separated vectors of numbers, compare within 1e-3.
  auto split = [](std::string_view s) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
      size_t comma = s.find(',', start);
      parts.emplace_back(s.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
    return parts;
  };
  auto x = split(have), y = split(expected);
  if (x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i) {
    double a, b;
    if (!num(x[i], a) || !num(y[i], b) || std::fabs(a - b) > 1e-3) return false;
  }
  return true;
}

}  // namespace kudak
