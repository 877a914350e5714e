/*
 * Keeps the tree of objects and the transforms, activity and clock that follow from it, along with
 * the component members that need their owner. Only local position, rotation and scale are stored;
 * world values are worked out on each call by walking up the parents, so nothing has to be
 * refreshed when an ancestor moves. Changes of parent, activity and components are passed on to
 * the world after the object's own state is updated.
 */
#include "platform/core/object.h"

#include <algorithm>

#include "platform/core/world.h"

namespace kudak {

Object::Object(World& world, std::string objectName) : name(std::move(objectName)), world_(&world) {}

Object::~Object() = default;

std::string_view Object::layerName() const { return world_->LayerName(layer_); }
void Object::SetLayerName(std::string_view layerName) { layer_ = world_->LayerIndex(layerName); }

void Object::SetParent(Object* newParent, bool keepWorldPosition) {
  if (newParent == parent_ || newParent == this) return;
  if (newParent && newParent->IsChildOf(*this)) return;  // would make a cycle
  // The world pose is read while the old parent is still linked, since it depends on that chain.
  // Only position and rotation are restored below; the local scale stays, so the world scale may
  // change with the new parent.
  Affine2 worldM = WorldMatrix();
  float worldRot = rotation();
  float worldZ = position().z;
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  } else {
    world_->RemoveRoot(*this);
  }
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  else world_->AddRoot(*this);
  if (keepWorldPosition) {
    SetPosition({worldM.tx, worldM.ty, worldZ});
    SetRotation(worldRot);
  }
  // New ancestors can change whether this object is active in the hierarchy, even though its own
  // flag is untouched.
  world_->OnActiveChanged(*this);
}

Object* Object::FindChild(std::string_view childName) const {
  for (Object* c : children_)
    if (c->name == childName && !c->destroyQueued_) return c;
  return nullptr;
}

// Empty parts are skipped, so "/A//B" finds the same object as "A/B", and an empty path gives this
// object itself. A part with no matching child ends the walk with null.
Object* Object::FindPath(std::string_view path) const {
  const Object* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    if (!part.empty()) cur = cur->FindChild(part);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Object*>(cur);
}

std::string Object::Path() const {
  std::string p = "/" + name;
  for (Object* a = parent_; a; a = a->parent_) p = "/" + a->name + p;
  return p;
}

int Object::SiblingIndex() const {
  const auto& sib = parent_ ? parent_->children_ : world_->Roots();
  auto it = std::find(sib.begin(), sib.end(), this);
  return it == sib.end() ? 0 : static_cast<int>(it - sib.begin());
}

void Object::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  // Clamped after the removal, so the index is the final place: in A, B, C, moving A to 2 gives B,
  // C, A. Objects without a parent are left where they are.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

bool Object::IsChildOf(const Object& ancestor) const {
  for (const Object* a = parent_; a; a = a->parent_)
    if (a == &ancestor) return true;
  return false;
}

void Object::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  world_->OnActiveChanged(*this);
}

Affine2 Object::LocalMatrix() const {
  return Affine2::Trs(localPosition_.xy(), localRotation_, {localScale_.x, localScale_.y});
}

Affine2 Object::WorldMatrix() const {
  Affine2 m = LocalMatrix();
  // Each parent goes on the left, so a point passes through the object's own matrix first and the
  // root's last.
  for (const Object* a = parent_; a; a = a->parent_) m = a->LocalMatrix() * m;
  return m;
}

Vec3 Object::position() const {
  Affine2 m = WorldMatrix();
  float z = localPosition_.z;
  // Depth is a plain sum along the chain, untouched by parent scale or rotation: 3 under a parent
  // at 2 gives 5. SetPosition subtracts the parent's sum to match.
  for (const Object* a = parent_; a; a = a->parent_) z += a->localPosition_.z;
  return {m.tx, m.ty, z};
}

void Object::SetPosition(Vec3 p) {
  if (!parent_) {
    localPosition_ = p;
    return;
  }
  Vec2 local = parent_->WorldMatrix().Inverse().Apply(p.xy());
  float parentZ = parent_->position().z;
  localPosition_ = {local.x, local.y, p.z - parentZ};
}

float Object::rotation() const {
  float r = localRotation_;
  for (const Object* a = parent_; a; a = a->parent_) r += a->localRotation_;
  return r;
}

void Object::SetRotation(float worldDegrees) {
  // Undoes the sum made by rotation(): a world angle of 90 under a parent at 30 is stored as 60.
  localRotation_ = worldDegrees - (parent_ ? parent_->rotation() : 0.0f);
}

Vec3 Object::lossyScale() const {
  Vec3 s = localScale_;
  for (const Object* a = parent_; a; a = a->parent_) s = {s.x * a->localScale_.x, s.y * a->localScale_.y, s.z * a->localScale_.z};
  return s;
}

Component* Object::GetComponentByType(std::string_view typeName) const {
  for (auto& c : components_)
    if (c->TypeName() == typeName && !c->destroyQueued_) return c.get();
  return nullptr;
}

// The root's flag decides for the whole tree; one set on a child is not consulted.
bool Object::persistent() const {
  const Object* r = this;
  while (r->parent_) r = r->parent_;
  return r->persistent_;
}

// The nearest object with a clock of its own decides, starting with this one. The loop stops short
// of the root, which the last line handles: if it inherits too, its persistent flag chooses
// between frame time and scene time.
bool Object::RunsOnSceneTime() const {
  const Object* o = this;
  for (; o->parent_; o = o->parent_)
    if (o->clock_ != Clock::Inherit) return o->clock_ == Clock::Scene;
  return o->clock_ == Clock::Inherit ? !o->persistent_ : o->clock_ == Clock::Scene;
}

Component& Object::AttachComponent(std::unique_ptr<Component> c) {
  // The owner is set before the world hears of the component, because world() and objectRef() read
  // it.
  c->owner_ = this;
  Component& ref = *c;
  components_.push_back(std::move(c));
  world_->OnComponentAttached(ref);
  return ref;
}

// ---- Component members that need Object/World

Ref<Object> Component::objectRef() const { return owner_; }
World& Component::world() const { return owner_->world(); }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  owner_->world().OnComponentEnabledChanged(*this);
}

SequenceHandle Component::StartSequence(Sequence seq) {
  return owner_->world().Sequences().Start(std::move(seq), Ref<Object>(owner_));
}
void Component::StopSequence(SequenceHandle& handle) {
  handle.Stop();
  handle = {};
}
// Sequences are started with the object as owner, not the component, so this reaches beyond the
// ones this component began.
void Component::StopAllSequences() { owner_->world().Sequences().StopOwnedBy(*owner_); }

// Has Methods list the component's methods to a local visitor, which calls the first whose name
// matches and passes over later duplicates. Returns false when no name matched.
bool Component::InvokeMethod(std::string_view name, const MethodArg& arg) {
  struct Finder : MethodVisitor {
    std::string_view want;
    const MethodArg* arg;
    bool found = false;
    void Method(std::string_view n, const std::function<void(const MethodArg&)>& call) override {
      if (!found && n == want) {
        found = true;
        call(*arg);
      }
    }
  } finder;
  finder.want = name;
  finder.arg = &arg;
  Methods(finder);
  return finder.found;
}

}  // namespace kudak
