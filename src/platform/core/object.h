// Objects: named nodes of a scene with a parent, children, a transform
// (local position, Z rotation in degrees, scale), an active flag, a layer,
// a tag and components. Objects are owned by the world; game code keeps
// Ref<Object> across frames, never Object*.
//
// World-space queries walk the parent chain; hierarchies are shallow.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace kudak {

class World;

class Object : public Entity {
 public:
  explicit Object(World& world, std::string name);
  ~Object() override;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::string name;
  std::string tag;

  World& world() const { return *world_; }

  // Layers are named (hit layers, "UI"); the world keeps the name table.
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  std::string_view layerName() const;
  void SetLayerName(std::string_view layerName);

  // --- hierarchy
  Object* parent() const { return parent_; }
  Ref<Object> parentRef() const { return parent_; }
  const std::vector<Object*>& children() const { return children_; }
  void SetParent(Object* newParent, bool keepWorldPosition = false);
  Object* FindChild(std::string_view childName) const;  // direct child by name
  Object* FindPath(std::string_view relativePath) const;  // "A/B/C" below this
  std::string Path() const;                               // "/Root/A/B"
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  bool IsChildOf(const Object& ancestor) const;

  // --- active state
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // --- transform
  Vec3 localPosition() const { return localPosition_; }
  float localRotation() const { return localRotation_; }  // degrees about Z
  Vec3 localScale() const { return localScale_; }
  void SetLocalPosition(Vec3 p) { localPosition_ = p; }
  void SetLocalRotation(float degrees) { localRotation_ = degrees; }
  void SetLocalScale(Vec3 s) { localScale_ = s; }

  Affine2 LocalMatrix() const;
  Affine2 WorldMatrix() const;
  Vec3 position() const;  // world position (Z is summed along the chain)
  void SetPosition(Vec3 worldPosition);
  float rotation() const;  // world Z rotation
  void SetRotation(float worldDegrees);
  Vec3 lossyScale() const;
  Vec2 TransformPoint(Vec2 local) const { return WorldMatrix().Apply(local); }
  Vec2 InverseTransformPoint(Vec2 world) const { return WorldMatrix().Inverse().Apply(world); }

  // --- components
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T> T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyQueued_) return t;
    return nullptr;
  }
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Object* c : children_)
      if (auto* t = c->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyQueued_) out.push_back(t);
    for (Object* c : children_) c->GetComponentsInChildren(out, includeInactive);
  }
  template <class T, class... Args> T& AddComponent(Args&&... args);
  Component* GetComponentByType(std::string_view typeName) const;

  bool persistent() const;  // kept across scene loads (on its root)
  // Scene time (frame_clock.h): an object follows the clock its nearest
  // marked parent (or itself) is marked with; unmarked all the way up, it
  // follows scene time unless it is kept across scene loads (the services,
  // the loading cover). A pause panel is marked unscaled; a service's
  // channel playing a game's sound is marked for scene time.
  enum class Clock : uint8_t { Inherit, Scene, Unscaled };
  void SetClock(Clock clock) { clock_ = clock; }
  void SetUnscaledTime(bool unscaled) { clock_ = unscaled ? Clock::Unscaled : Clock::Inherit; }
  Clock clock() const { return clock_; }
  bool RunsOnSceneTime() const;
  // Attaches a component made elsewhere (scene loader, copies).
  Component& AttachComponent(std::unique_ptr<Component> c);
  bool destroyQueued() const { return destroyQueued_; }
  uint32_t sceneId() const { return sceneId_; }

 private:
  friend class World;
  void RefreshActive(bool parentActive);

  World* world_;
  Object* parent_ = nullptr;
  std::vector<Object*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec3 localPosition_{};
  float localRotation_ = 0;
  Vec3 localScale_{1, 1, 1};
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set by the world when attached
  bool persistent_ = false;
  Clock clock_ = Clock::Inherit;
  bool destroyQueued_ = false;
  uint32_t sceneId_ = 0;
  size_t worldIndex_ = 0;  // position in the world's object list
};

template <class T, class... Args>
T& Object::AddComponent(Args&&... args) {
  return static_cast<T&>(AttachComponent(std::make_unique<T>(std::forward<Args>(args)...)));
}

}  // namespace kudak
