/*
 * Registers a run's objects and components, sends their life-cycle hooks and drives them frame by
 * frame. Creation gives each a slot and a fresh serial; RefreshComponent then compares a
 * component's flags with the hooks already sent, calls what is due and queues Start for RunStarts.
 * Destroy only marks and queues, and ProcessDestroyQueue, called from Step, deletes. Deletion
 * leaves null gaps in owned_ and components_, so loops by index stay valid until CompactComponents
 * closes the gaps at the end of a frame. Between BeginBatch and EndBatch the hooks are held back.
 */
#include "platform/core/world.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/core/action_list.h"
#include "platform/core/detail/ref_remap.h"
#include "platform/core/log.h"

namespace kudak {
namespace {
World* g_current = nullptr;
std::atomic<uint64_t> g_nextSerial{0};
}  // namespace

Entity* detail::ResolveEntity(uint32_t slot, uint64_t serial) {
  return g_current ? g_current->Resolve(slot, serial) : nullptr;
}

void ActionList::Invoke() {
  // Invoke walks a copy, so a handler that edits calls_ cannot upset the loop. A target that no
  // longer resolves is logged and skipped, and the calls after it still run.
  std::vector<PersistentCall> calls = calls_;  // a call may clear the list
  for (auto& call : calls) {
    Component* target = call.target.Get();
    if (!target) {
      Log::Warning("tap handler target is gone: " + call.method);
      continue;
    }
    if (!target->InvokeMethod(call.method, call.arg))
      Log::Warning(std::string("no method ") + call.method + " on " + std::string(target->TypeName()));
  }
  handlers_.Invoke();
}

World::World(WorldConfig config) : config_(std::move(config)) {
  // Worlds nest like a stack: the destructor makes previous_ current again, so they must end in
  // the reverse order of their making.
  previous_ = g_current;
  g_current = this;
  random_.Seed(config_.seed);
}

World::~World() {
  // Sequences stop before the first object goes, so none is resumed against a half-destroyed
  // world.
  sequences_.StopAll();
  // Objects go first (their OnDestroy may still use systems), then systems.
  std::vector<Object*> roots = roots_;
  // The loop needs its own copy of the roots because DestroyNow takes each one out of roots_.
  for (Object* r : roots) DestroyNow(*r);
  for (WorldSystem* s : systemOrder_) s->OnWorldEnding();
  systemOrder_.clear();
  systems_.clear();
  g_current = previous_;
}

World* World::Current() { return g_current; }

size_t World::NextSystemId() {
  static size_t next = 0;
  return next++;
}

void World::SortSystems() {
  systemOrder_.clear();
  for (auto& s : systems_)
    if (s) systemOrder_.push_back(s.get());
  // systems_ is indexed by type id, handed out when a type is first asked for. The stable sort
  // keeps that id order among systems of equal priority.
  std::stable_sort(systemOrder_.begin(), systemOrder_.end(),
                   [](WorldSystem* a, WorldSystem* b) { return a->Priority() < b->Priority(); });
}

// ---------------------------------------------------------------- entities

void World::RegisterEntity(Entity& e) {
  uint32_t slot;
  if (!freeSlots_.empty()) {
    // The slot freed last is reused first. A stale reference to slot 5 still fails to resolve
    // after reuse, because the new entity there has a different serial.
    slot = freeSlots_.back();
    freeSlots_.pop_back();
    slots_[slot] = &e;
  } else {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.push_back(&e);
  }
  e.slot_ = slot;
  // The counter is raised before use, so serials start at 1 and 0 can mean "not registered", which
  // UnregisterEntity relies on.
  e.serial_ = ++g_nextSerial;
}

void World::UnregisterEntity(Entity& e) {
  // Makes a second call for the same entity do nothing; without it the slot would enter freeSlots_
  // twice and be given to two entities.
  if (e.serial_ == 0 || e.slot_ >= slots_.size() || slots_[e.slot_] != &e) return;
  slots_[e.slot_] = nullptr;
  freeSlots_.push_back(e.slot_);
  e.serial_ = 0;
}

// ---------------------------------------------------------------- objects

Object& World::CreateObject(std::string name, Object* parent) {
  auto owned = std::make_unique<Object>(*this, std::move(name));
  Object& o = *owned;
  RegisterEntity(o);
  // The index is taken before the push, so it equals the object's place in owned_. DestroyNow uses
  // it to find the owner without a search.
  o.worldIndex_ = owned_.size();
  o.sceneId_ = sceneId_;
  owned_.push_back(std::move(owned));
  ++objectCount_;
  o.parent_ = parent;
  if (parent) parent->children_.push_back(&o);
  else roots_.push_back(&o);
  o.activeInHierarchy_ = o.activeSelf_ && (!parent || parent->activeInHierarchy_);
  // Inside a batch activeSelf_ may still change without hooks, so the object is remembered and
  // EndBatch works out its active flag again.
  if (batchDepth_ > 0) batchActivations_.push_back(&o);
  return o;
}

void World::AddRoot(Object& o) { roots_.push_back(&o); }
void World::RemoveRoot(Object& o) { roots_.erase(std::remove(roots_.begin(), roots_.end(), &o), roots_.end()); }

void World::DontDestroyOnLoad(Object& o) {
  Object* r = &o;
  while (r->parent_) r = r->parent_;
  r->persistent_ = true;
}

Object* World::Find(std::string_view name, bool includeInactive) const {
  // The earliest object still held under that name wins. Gaps left by deleted objects are skipped,
  // as are objects already queued for destruction.
  for (auto& o : owned_)
    if (o && !o->destroyQueued_ && o->name == name && (includeInactive || o->activeInHierarchy_)) return o.get();
  return nullptr;
}

Object* World::FindPath(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  if (path.empty()) return nullptr;
  size_t slash = path.find('/');
  std::string_view rootName = path.substr(0, slash);
  // For "/Menu/Play" the leading slash is dropped, "Menu" is matched against the roots and "Play"
  // is looked up below it. If the first "Menu" has no "Play", the next root of that name is tried.
  for (Object* r : roots_) {
    if (r->destroyQueued_ || r->name != rootName) continue;
    if (slash == std::string_view::npos) return r;
    if (Object* found = r->FindPath(path.substr(slash + 1)); found && found != r) return found;
  }
  return nullptr;
}

Component* World::FindComponentByType(std::string_view typeName) const {
  for (Component* c : components_)
    if (c && !c->destroyQueued_ && c->TypeName() == typeName) return c;
  return nullptr;
}

int World::FindLayer(std::string_view name) const {
  for (size_t i = 0; i < layers_.size(); ++i)
    if (layers_[i] == name) return static_cast<int>(i);
  return -1;
}

int World::LayerIndex(std::string_view name) {
  if (int i = FindLayer(name); i >= 0) return i;
  // The limit matches the 32 bits of LayerMask, which shifts by this index; a shift by 32 or more
  // would be undefined.
  if (layers_.size() >= 32) {
    Log::Error("too many layers; '" + std::string(name) + "' uses Default");
    return 0;
  }
  layers_.emplace_back(name);
  return static_cast<int>(layers_.size() - 1);
}

std::string_view World::LayerName(int index) const {
  return index >= 0 && index < static_cast<int>(layers_.size()) ? std::string_view(layers_[index]) : "Default";
}

int World::SortingLayerIndex(std::string_view name) {
  if (name.empty()) name = "Default";
  for (size_t i = 0; i < sortingLayers_.size(); ++i)
    if (sortingLayers_[i] == name) return static_cast<int>(i);
  Log::Warning("unknown sorting layer '" + std::string(name) + "', drawn above the others");
  // Appending gives the name the highest index, and later lookups find it, so the warning comes
  // once per unknown name.
  sortingLayers_.emplace_back(name);
  return static_cast<int>(sortingLayers_.size() - 1);
}

void World::SetSortingLayers(std::vector<std::string> backToFront) {
  // An empty list is ignored and the present layers stay. Indices handed out earlier are not
  // remapped to the new order.
  if (!backToFront.empty()) sortingLayers_ = std::move(backToFront);
}

uint32_t World::LayerMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  // Layers 0 and 2 give 1 | 4 = 5. A new name is added on the way; one past the limit contributes
  // the bit of layer 0.
  for (auto n : names) mask |= 1u << LayerIndex(n);
  return mask;
}

// ---------------------------------------------------------------- lifecycle

void World::OnComponentAttached(Component& c) {
  RegisterEntity(c);
  c.awoken_ = c.started_ = c.startQueued_ = c.enabledNotified_ = c.destroyQueued_ = false;
  c.worldIndex_ = components_.size();
  components_.push_back(&c);
  if (batchDepth_ == 0) RefreshComponent(c);
}

void World::RefreshComponent(Component& c) {
  // A component awaiting destruction gets no Awake or OnEnable, but one that was enabled may still
  // get its OnDisable.
  if (c.destroyQueued_ && !c.enabledNotified_) return;
  Object& o = *c.owner_;
  if (o.activeInHierarchy_ && !c.awoken_) {
    // Each flag is set before its hook runs, so a hook that leads back here does not fire the same
    // hook twice.
    c.awoken_ = true;
    c.Awake();
  }
  // Worked out only after Awake, which may itself have switched the component or its object off.
  bool shouldEnable = c.enabled_ && o.activeInHierarchy_ && c.awoken_;
  if (shouldEnable && !c.enabledNotified_) {
    c.enabledNotified_ = true;
    c.OnEnable();
    // Start is queued at most once at a time: a component switched off and on again before
    // RunStarts still has startQueued_ set, and a started one is not queued again.
    if (!c.started_ && !c.startQueued_) {
      c.startQueued_ = true;
      startQueue_.push_back(&c);
    }
  } else if (!shouldEnable && c.enabledNotified_) {
    c.enabledNotified_ = false;
    c.OnDisable();
  }
}

void World::OnActiveChanged(Object& root) {
  // Flags first for the whole subtree, then the hooks, which may change the
  // hierarchy again.
  std::vector<Ref<Object>> touched;
  std::function<void(Object&, bool)> walk = [&](Object& o, bool parentActive) {
    o.activeInHierarchy_ = o.activeSelf_ && parentActive;
    touched.emplace_back(&o);
    for (Object* ch : o.children_) walk(*ch, o.activeInHierarchy_);
  };
  walk(root, !root.parent_ || root.parent_->activeInHierarchy_);
  if (batchDepth_ > 0) return;
  // The hooks may destroy objects or add components, hence the references checked on each turn and
  // the inner loop by index with a fresh size.
  for (auto& ref : touched) {
    Object* o = ref.Get();
    if (!o) continue;
    for (size_t i = 0; i < o->components_.size(); ++i) RefreshComponent(*o->components_[i]);
  }
}

void World::OnComponentEnabledChanged(Component& c) {
  if (batchDepth_ == 0) RefreshComponent(c);
}

void World::BeginBatch() { ++batchDepth_; }

void World::EndBatch() {
  if (--batchDepth_ > 0) return;
  // The list is moved out first, so hooks run below can open a batch of their own without touching
  // the one being walked.
  std::vector<Ref<Object>> objects = std::move(batchActivations_);
  batchActivations_.clear();
  // Flags are settled for the whole batch before any hook runs. Creation order puts a copied
  // parent ahead of its children, so a child reads its parent's corrected flag.
  for (auto& ref : objects) {
    Object* o = ref.Get();
    if (!o) continue;
    o->activeInHierarchy_ = o->activeSelf_ && (!o->parent_ || o->parent_->activeInHierarchy_);
  }
  for (auto& ref : objects) {
    Object* o = ref.Get();
    if (!o) continue;
    for (size_t i = 0; i < o->components_.size(); ++i) RefreshComponent(*o->components_[i]);
  }
}

void World::RunStarts() {
  // The size is read again on each turn: a component enabled by another's Start joins the end of
  // the queue and starts in this same pass.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i];
    if (!c) continue;
    if (!c->isActiveAndEnabled()) {  // Start waits until it is enabled again
      // Clearing the flag lets RefreshComponent queue the component again on its next OnEnable.
      c->startQueued_ = false;
      continue;
    }
    c->started_ = true;
    c->startQueued_ = false;
    c->Start();
  }
  startQueue_.clear();
}

void World::Step(float dt) {
  // Written as a negated test so that NaN, as well as a negative step, becomes 0.
  if (!(dt >= 0)) dt = 0;
  ++clock_.frameCount;
  clock_.deltaTime = dt;
  clock_.time += dt;
  // With dt 0.02 and a scale of 0.5, time moves by 0.02 and sceneTime by 0.01.
  clock_.sceneDeltaTime = dt * clock_.sceneTimeScale;
  clock_.sceneTime += clock_.sceneDeltaTime;

  for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->BeginFrame();
  RunStarts();
  inUpdate_ = true;
  // The count is fixed before the loop, so components attached during Update wait for a later
  // frame. The index survives a reallocation of the vector, where an iterator would not.
  size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c && c->started_ && c->enabledNotified_) c->Update();
  }
  sequences_.ResumeReady();
  for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->AfterUpdate();
  n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c && c->started_ && c->enabledNotified_) c->LateUpdate();
  }
  inUpdate_ = false;

  ProcessDestroyQueue();
  // A switch may make systems, which reorders the list: a copy is walked
  // (kept, so a steady frame allocates nothing).
  betweenOrder_.assign(systemOrder_.begin(), systemOrder_.end());
  for (WorldSystem* s : betweenOrder_) s->BetweenFrames();
  // Runs a second time so that objects queued by BetweenFrames are gone before EndFrame.
  ProcessDestroyQueue();
  for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->EndFrame();
  CompactComponents();
}

void World::Advance(double seconds, float step) {
  if (!(step > 0)) step = FrameClock::kDefaultStep;
  const int64_t frames = FrameClock::FramesFor(seconds, step);
  for (int64_t i = 0; i < frames; ++i) Step(step);
}

// ---------------------------------------------------------------- destruction

void World::Destroy(Object& o) {
  if (o.destroyQueued_) return;
  // The subtree is marked at once, so lookups skip it for the rest of the frame while its hooks
  // wait for the queue. Only the top object is queued, since DestroyNow takes the children along.
  std::function<void(Object&)> mark = [&](Object& x) {
    x.destroyQueued_ = true;
    for (auto& c : x.components_) c->destroyQueued_ = true;
    for (Object* ch : x.children_) mark(*ch);
  };
  mark(o);
  destroyQueue_.emplace_back(&o);
}

namespace {
Sequence DestroyLater_Co(World& world, Ref<Object> target, double seconds) {
  co_await Wait(seconds);
  // The object may have gone during the wait, so it is held as a Ref and resolved only now.
  if (Object* o = target.Get()) world.Destroy(*o);
}
}  // namespace

void World::Destroy(Object& o, double seconds) {
  sequences_.Start(DestroyLater_Co(*this, o, seconds), o);
}

void World::Destroy(Component& c) {
  if (c.destroyQueued_) return;
  c.destroyQueued_ = true;
  destroyComponentQueue_.emplace_back(&c);
}

void World::ProcessDestroyQueue() {
  // OnDisable and OnDestroy hooks may queue more work, so the loop goes on until both queues stay
  // empty. Each round takes the queues into locals, leaving the members free for new entries.
  while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
    auto comps = std::move(destroyComponentQueue_);
    destroyComponentQueue_.clear();
    for (auto& r : comps)
      if (Component* c = r.Get()) DestroyComponentNow(*c);
    auto objs = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& r : objs)
      if (Object* o = r.Get()) DestroyNow(*o);
  }
}

void World::DestroyComponentNow(Component& c) {
  if (c.enabledNotified_) {
    c.enabledNotified_ = false;
    c.OnDisable();
  }
  // OnDestroy pairs with Awake: a component that was never active gets neither.
  if (c.awoken_) c.OnDestroy();
  for (WorldSystem* s : systemOrder_) s->OnComponentDestroyed(c);
  // The entry is nulled, not erased, because RunStarts may be walking this queue by index.
  for (auto& q : startQueue_)
    if (q == &c) q = nullptr;
  UnregisterEntity(c);
  if (c.worldIndex_ < components_.size() && components_[c.worldIndex_] == &c) components_[c.worldIndex_] = nullptr;
  componentsDirty_ = true;
  Object& o = *c.owner_;
  auto& list = o.components_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
  if (it != list.end()) list.erase(it);  // deletes c
}

void World::DestroyNow(Object& o) {
  o.destroyQueued_ = true;
  for (auto& c : o.components_) c->destroyQueued_ = true;
  // Children first, so a parent's OnDestroy sees its subtree already gone.
  while (!o.children_.empty()) DestroyNow(*o.children_.back());
  // The whole object's components get OnDisable before the first OnDestroy, and none is deleted
  // yet, so the hooks can still reach their siblings.
  for (auto& c : o.components_) {
    if (c->enabledNotified_) {
      c->enabledNotified_ = false;
      c->OnDisable();
    }
  }
  for (auto& c : o.components_)
    if (c->awoken_) c->OnDestroy();
  // Stopped after the hooks, so a sequence that a hook started on this object ends too.
  sequences_.StopOwnedBy(o);
  for (WorldSystem* s : systemOrder_) {
    for (auto& c : o.components_) s->OnComponentDestroyed(*c);
    s->OnObjectDestroyed(o);
  }
  for (auto& c : o.components_) {
    for (auto& q : startQueue_)
      if (q == c.get()) q = nullptr;
    UnregisterEntity(*c);
    if (c->worldIndex_ < components_.size() && components_[c->worldIndex_] == c.get()) components_[c->worldIndex_] = nullptr;
  }
  componentsDirty_ = true;
  if (o.parent_) {
    auto& sib = o.parent_->children_;
    // This removal is also what ends the parent's loop over its children in DestroyNow.
    sib.erase(std::remove(sib.begin(), sib.end(), &o), sib.end());
    o.parent_ = nullptr;
  } else {
    RemoveRoot(o);
  }
  UnregisterEntity(o);
  --objectCount_;
  size_t idx = o.worldIndex_;
  if (idx < owned_.size() && owned_[idx].get() == &o) owned_[idx].reset();  // deletes o
}

void World::SetSceneTimeScale(float scale) {
  if (!(scale >= 0)) scale = 0;
  // Systems hear only of a change between stopped and running: 1 to 0.5 tells them nothing, 0.5 to
  // 0 passes true.
  const bool wasStopped = SceneTimeStopped();
  clock_.sceneTimeScale = scale;
  if (wasStopped == SceneTimeStopped()) return;
  for (WorldSystem* s : systemOrder_) s->OnSceneTimeStopped(!wasStopped);
}

void World::NotifySceneUnloaded() {
  for (WorldSystem* s : systemOrder_) s->OnSceneUnloaded();
  SetSceneTimeScale(1);  // a scene left while paused does not stop the next one
}

void World::CompactComponents() {
  // Indices must not shift while Step walks components_, so nothing moves during the update
  // phases.
  if (!componentsDirty_ || inUpdate_) return;
  componentsDirty_ = false;
  size_t w = 0;
  for (size_t i = 0; i < components_.size(); ++i) {
    if (!components_[i]) continue;
    components_[i]->worldIndex_ = w;
    // Survivors slide down in order: [A, null, B] becomes [A, B], and B's worldIndex_ goes from 2
    // to 1.
    components_[w++] = components_[i];
  }
  components_.resize(w);
  size_t ow = 0;
  for (size_t i = 0; i < owned_.size(); ++i) {
    if (!owned_[i]) continue;
    owned_[i]->worldIndex_ = ow;
    // Only the owning pointer moves. The object keeps its address, so raw pointers in roots_ and
    // children_ stay valid.
    if (ow != i) owned_[ow] = std::move(owned_[i]);
    ++ow;
  }
  owned_.resize(ow);
}

// ---------------------------------------------------------------- copies

Object& World::Instantiate(const Object& source, Object* parent) {
  // The batch keeps Awake from running before fields, enabled flags and references are in place.
  BeginBatch();
  detail::RefRemap remap;
  std::function<Object&(const Object&, Object*)> copy = [&](const Object& src, Object* into) -> Object& {
    Object& o = CreateObject(src.name, into);
    o.tag = src.tag;
    o.layer_ = src.layer_;
    o.activeSelf_ = src.activeSelf_;
    o.localPosition_ = src.localPosition_;
    o.localRotation_ = src.localRotation_;
    o.localScale_ = src.localScale_;
    remap.Add(src, o);
    for (auto& c : src.components_) {
      if (c->destroyQueued_) continue;
      Component& nc = o.AttachComponent(c->Clone());
      nc.enabled_ = c->enabled_;
      remap.Add(*c, nc);
    }
    for (Object* ch : src.children_)
      if (!ch->destroyQueued_) copy(*ch, &o);
    return o;
  };
  Object& root = copy(source, parent);
  // Must wait for the whole tree, since a component may refer to an object copied after it.
  remap.Apply();
  EndBatch();
  return root;
}

}  // namespace kudak
