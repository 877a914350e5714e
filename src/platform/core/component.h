// Components: the behaviour attached to objects. A component is named by
// KUDAK_COMPONENT(TypeName), exactly as the game documents it, and lists its
// fields in Fields() and the operations scene buttons may call in Methods().
//
// Lifecycle, driven by the world (world.h):
//   Awake      once, when created on an active object (or when it first
//              becomes active), after its fields have been filled;
//   OnEnable   each time it becomes active and enabled;
//   Start      once, before its first Update, at the start of a frame;
//   Update / LateUpdate   each frame while active and enabled;
//   OnDisable  each time it stops being active and enabled;
//   OnDestroy  once, when destroyed at the end of a frame.
// OnApplicationFocus(bool) reaches every active component.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/sequence.h"

namespace kudak {

class Object;
class World;
class Collider2D;

// Names a component type; leaves the class body in the public section.
#define KUDAK_COMPONENT(Name)                                                      \
 public:                                                                           \
  static constexpr std::string_view kTypeName = #Name;                            \
  std::string_view TypeName() const override { return kTypeName; }                \
  std::unique_ptr<::kudak::Component> Clone() const override {                    \
    return std::make_unique<Name>(*this);                                          \
  }

// Arguments a scene may pass to a method it binds (a button's tap handler).
struct MethodArg {
  enum class Kind { None, Bool, Int, Float, String } kind = Kind::None;
  bool b = false;
  int i = 0;
  float f = 0;
  std::string s;
};

class MethodVisitor {
 public:
  virtual ~MethodVisitor() = default;
  virtual void Method(std::string_view name, const std::function<void(const MethodArg&)>& call) = 0;

  // Binds an operation taking nothing, an int, a float, a bool or a string.
  template <class F>
  void operator()(std::string_view name, F f) {
    using Sig = decltype(&F::operator());
    Bind(name, std::move(f), static_cast<Sig>(nullptr));
  }

 private:
  template <class F, class C>
  void Bind(std::string_view name, F f, void (C::*)() const) {
    Method(name, [f](const MethodArg&) { f(); });
  }
  template <class F, class C>
  void Bind(std::string_view name, F f, void (C::*)(int) const) {
    Method(name, [f](const MethodArg& a) { f(a.kind == MethodArg::Kind::Float ? static_cast<int>(a.f) : a.i); });
  }
  template <class F, class C>
  void Bind(std::string_view name, F f, void (C::*)(float) const) {
    Method(name, [f](const MethodArg& a) { f(a.kind == MethodArg::Kind::Int ? static_cast<float>(a.i) : a.f); });
  }
  template <class F, class C>
  void Bind(std::string_view name, F f, void (C::*)(bool) const) {
    Method(name, [f](const MethodArg& a) { f(a.b); });
  }
  template <class F, class C, class S>
  void Bind(std::string_view name, F f, void (C::*)(S) const) {
    Method(name, [f](const MethodArg& a) { f(a.s); });
  }
};

// What a layer above the core found a component to be (the draw list's
// roles: drawing, fading, a space of its own), kept so that it looks only
// once: those follow from the component's type, which never changes. The
// slots point into the component itself, so a copy starts empty and an
// assignment keeps the target's own.
class RoleCache {
 public:
  static constexpr size_t kSlots = 4;
  RoleCache() = default;
  RoleCache(const RoleCache&) {}
  RoleCache& operator=(const RoleCache&) { return *this; }

  bool known = false;
  const void* slot[kSlots] = {};
};

class Component : public Entity {
 public:
  Component() = default;
  Component(const Component&) = default;
  Component& operator=(const Component&) = default;
  ~Component() override = default;

  virtual std::string_view TypeName() const = 0;
  // A copy with the same field values, not yet attached (template copies).
  virtual std::unique_ptr<Component> Clone() const = 0;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  // A hit area on this object began touching another (physics2d.h)...
  virtual void OnContactBegin(Collider2D& /*mine*/, Collider2D& /*other*/) {}
  // ...and stopped touching it (physics2d.h).
  virtual void OnContactEnd(Collider2D& /*mine*/, Collider2D& /*other*/) {}

  virtual void Fields(FieldVisitor&) {}
  virtual void Methods(MethodVisitor&) {}
  // Calls a method listed in Methods(); false when there is none of that name.
  bool InvokeMethod(std::string_view name, const MethodArg& arg = {});

  Object& object() const { return *owner_; }
  Ref<Object> objectRef() const;
  World& world() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Active in the hierarchy and enabled.
  bool isActiveAndEnabled() const;
  // Filled by the layer that asks (draw_roles.h); empty until then.
  RoleCache& roleCache() const { return roles_; }

  // Runs `seq` on this component's object until it ends, is stopped, or the
  // object is destroyed. The sequence runs at once up to its first wait.
  SequenceHandle StartSequence(Sequence seq);
  void StopSequence(SequenceHandle& handle);
  void StopAllSequences();

 private:
  friend class World;
  friend class Object;
  Object* owner_ = nullptr;  // the owning object outlives its components
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enabledNotified_ = false;  // OnEnable has run without a matching OnDisable
  bool destroyQueued_ = false;
  size_t worldIndex_ = 0;  // position in the world's component list
  mutable RoleCache roles_;
};

}  // namespace kudak
