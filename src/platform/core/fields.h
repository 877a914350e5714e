// Field reflection. A component (or a plain record) lists its fields by
// their documented names in Fields(visitor):
//
//   void Fields(FieldVisitor& v) override {
//     v("tutorialIsPlaying", tutorialIsPlaying);
//     v("savedData", savedData);      // a record with its own Fields
//     v("tutorials", tutorials);      // a list of records
//     v.Required("playButton", playButton);
//   }
//
// Required marks a reference the component's sequences cannot do without
// (a Ref, or a list of Refs whose every entry counts): the scene loader
// refuses a scene that leaves it unset, so the code that uses it carries
// no guard. Every other visitor sees it as a plain field.
//
// The visitor sees each field as a FieldRef: a kind, a pointer and, for
// lists, records, optionals, references and assets, a small table of
// operations. The scene loader, the scenario runner's field paths and the
// template copier all walk the same lists, so a field named here is
// loadable, inspectable and copied with its references remapped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace kudak {

class Object;
class Component;
class FieldVisitor;
struct FieldRef;
class ActionList;

enum class FieldKind {
  Bool, Int, Int64, Float, Double, String, Vec2, Vec3, Color, Rect,
  Enum,          // a 32-bit enumeration, stored and written as its integer
  ObjectRef,     // Ref<Object>
  ComponentRef,  // Ref<T>, T a component type
  Asset,         // AssetRef<T>
  List,          // std::vector<T>
  Record,        // a struct with a Fields(FieldVisitor&) member
  Optional,      // std::optional<T>
  Actions,       // ActionList (tap handlers set from scene data)
};

struct ListOps {
  size_t (*size)(void*);
  void (*resize)(void*, size_t);
  FieldRef (*at)(void*, size_t);
};
struct RecordOps {
  void (*visit)(void*, FieldVisitor&);
};
struct OptionalOps {
  bool (*has)(void*);
  void (*reset)(void*);
  FieldRef (*emplace)(void*);  // makes a value if there is none, returns it
  FieldRef (*value)(void*);
};
struct ComponentRefOps {
  bool (*accepts)(const Component*);  // is this component a T?
  const char* typeName;
};
// What any asset field tells without loading: its kind and path. The asset
// layer's own ops (asset.h) start with this, so a field's ops read as
// either.
struct AssetFieldOps {
  const char* kind;
  std::string (*path)(const void* field);
};

struct FieldRef {
  FieldKind kind;
  void* ptr;
  const void* ops = nullptr;
};

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };

template <class T>
concept HasFields = requires(T& t, FieldVisitor& v) { t.Fields(v); };

// Asset handles specialise this (asset.h).
template <class T> struct AssetFieldTraits : std::false_type {};

template <class T> FieldRef MakeFieldRef(T& value);

namespace detail {
template <class T>
const ListOps* ListOpsFor() {
  static const ListOps ops{
      [](void* p) { return static_cast<T*>(p)->size(); },
      [](void* p, size_t n) { static_cast<T*>(p)->resize(n); },
      [](void* p, size_t i) { return MakeFieldRef((*static_cast<T*>(p))[i]); }};
  return &ops;
}
template <class T>
const RecordOps* RecordOpsFor() {
  static const RecordOps ops{[](void* p, FieldVisitor& v) { static_cast<T*>(p)->Fields(v); }};
  return &ops;
}
template <class T>
const OptionalOps* OptionalOpsFor() {
  static const OptionalOps ops{
      [](void* p) { return static_cast<T*>(p)->has_value(); },
      [](void* p) { static_cast<T*>(p)->reset(); },
      [](void* p) {
        auto* o = static_cast<T*>(p);
        if (!o->has_value()) o->emplace();
        return MakeFieldRef(**o);
      },
      [](void* p) { return MakeFieldRef(**static_cast<T*>(p)); }};
  return &ops;
}
template <class T>
const char* ComponentTypeNameOf() {
  if constexpr (requires { T::kTypeName; }) return T::kTypeName.data();
  else return "Component";
}
template <class T>
const ComponentRefOps* ComponentRefOpsFor() {
  static const ComponentRefOps ops{
      [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; }, ComponentTypeNameOf<T>()};
  return &ops;
}
}  // namespace detail

template <class T>
FieldRef MakeFieldRef(T& value) {
  void* p = &value;
  if constexpr (std::is_same_v<T, bool>) return {FieldKind::Bool, p};
  else if constexpr (std::is_enum_v<T>) {
    static_assert(sizeof(T) == 4, "enumerations are 32-bit");
    return {FieldKind::Enum, p};
  } else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, int32_t>) return {FieldKind::Int, p};
  else if constexpr (std::is_same_v<T, int64_t>) return {FieldKind::Int64, p};
  else if constexpr (std::is_same_v<T, float>) return {FieldKind::Float, p};
  else if constexpr (std::is_same_v<T, double>) return {FieldKind::Double, p};
  else if constexpr (std::is_same_v<T, std::string>) return {FieldKind::String, p};
  else if constexpr (std::is_same_v<T, Vec2>) return {FieldKind::Vec2, p};
  else if constexpr (std::is_same_v<T, Vec3>) return {FieldKind::Vec3, p};
  else if constexpr (std::is_same_v<T, Color>) return {FieldKind::Color, p};
  else if constexpr (std::is_same_v<T, Rect>) return {FieldKind::Rect, p};
  else if constexpr (std::is_same_v<T, Ref<Object>>) return {FieldKind::ObjectRef, p};
  else if constexpr (IsRef<T>::value) {
    return {FieldKind::ComponentRef, p, detail::ComponentRefOpsFor<typename IsRef<T>::Target>()};
  } else if constexpr (AssetFieldTraits<T>::value) return {FieldKind::Asset, p, AssetFieldTraits<T>::Ops()};
  else if constexpr (IsVector<T>::value) return {FieldKind::List, p, detail::ListOpsFor<T>()};
  else if constexpr (IsOptional<T>::value) return {FieldKind::Optional, p, detail::OptionalOpsFor<T>()};
  else if constexpr (std::is_same_v<T, ActionList>) return {FieldKind::Actions, p};
  else {
    static_assert(HasFields<T>, "a field must be a value, a reference, an asset, a list, an optional or a record");
    return {FieldKind::Record, p, detail::RecordOpsFor<T>()};
  }
}

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  virtual void Visit(std::string_view name, FieldRef field) = 0;
  virtual void VisitRequired(std::string_view name, FieldRef field) { Visit(name, field); }

  template <class T>
  void operator()(std::string_view name, T& value) { Visit(name, MakeFieldRef(value)); }

  template <class T>
  void Required(std::string_view name, T& value) {
    if constexpr (IsVector<T>::value) static_assert(IsRef<typename T::value_type>::value, "only references are required");
    else static_assert(IsRef<T>::value, "only references are required");
    VisitRequired(name, MakeFieldRef(value));
  }
};

// Ref fields resolve to component pointers through these ops; the Ref's
// storage layout does not depend on T.
struct RawRef {
  uint32_t slot;
  uint64_t serial;
};
static_assert(sizeof(Ref<Object>) == sizeof(RawRef));

}  // namespace kudak
