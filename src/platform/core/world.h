// The world: owner of every object, component and engine system of one run,
// and the frame loop. One world is current at a time (Refs resolve against
// it); the app makes one, each test makes its own.
//
// A frame (Step) runs in this order, so changes made during one phase take
// effect at known points:
//   1. clock advance
//   2. systems' BeginFrame (input events and taps, focus changes, physics
//      and contacts)
//   3. Start of components waiting for it, then Update of every active one
//   4. the sequence phase (sequence.h)
//   5. systems' AfterUpdate (tweens, animation passes)
//   6. LateUpdate
//   7. end of frame: deferred destruction, then a requested scene switch,
//      then systems' EndFrame
// Objects created during a frame exist at once; their components get Start
// at the next step 3.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/component_registry.h"
#include "platform/core/frame_clock.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/sequence.h"

namespace kudak {


struct WorldConfig {
  std::string assetRoot;  // built-in content (pictures, clips, scenes)
  std::string dataDir;    // persistent private storage; empty: in memory only
  uint64_t seed = 12345;
  bool headless = true;
  std::string configFile;  // web service settings given on the command line (settings.h)
  bool developmentKeys = false;  // the keyboard's testing shortcuts count (input.h)
};

// An engine system owned by the world (tweens, physics, audio, input...).
// Created on first use through World::System<T>(); frame hooks run in the
// order of Priority(), lowest first.
class WorldSystem {
 public:
  explicit WorldSystem(World& world) : world_(world) {}
  virtual ~WorldSystem() = default;
  WorldSystem(const WorldSystem&) = delete;
  WorldSystem& operator=(const WorldSystem&) = delete;

  virtual int Priority() const { return 0; }
  virtual void BeginFrame() {}
  virtual void AfterUpdate() {}
  virtual void EndFrame() {}
  // At the end of a frame, once its destroyed objects are gone and before
  // EndFrame: where the scene manager switches scenes.
  virtual void BetweenFrames() {}
  // Once the world's objects are gone, before any system is: a system
  // holding what others own lets go of it here.
  virtual void OnWorldEnding() {}
  virtual void OnObjectDestroyed(Object&) {}
  virtual void OnComponentDestroyed(Component&) {}
  virtual void OnSceneUnloaded() {}
  // Right after the scene time scale changed between stopped and running.
  virtual void OnSceneTimeStopped(bool /*stopped*/) {}

 protected:
  World& world() const { return world_; }

 private:
  World& world_;
};

class World {
 public:
  explicit World(WorldConfig config = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World* Current();
  const WorldConfig& config() const { return config_; }

  // --- objects
  Object& CreateObject(std::string name, Object* parent = nullptr);
  void Destroy(Object& object);  // at the end of the frame, with its children
  // After `seconds` of game time (a timed sequence on the object itself, so
  // it goes with the object if something else destroys it first).
  void Destroy(Object& object, double seconds);
  void Destroy(Component& component);
  // Destroys at once, hooks included. For loaders discarding what they made
  // and for tests; game code uses Destroy.
  void DestroyImmediate(Object& object) { DestroyNow(object); }
  // A deep copy of `source` (children and components), references inside
  // the copied tree pointing at the copies; Awake runs if it is active.
  Object& Instantiate(const Object& source, Object* parent = nullptr);
  void DontDestroyOnLoad(Object& object);  // keeps its root alive across scene loads

  const std::vector<Object*>& Roots() const { return roots_; }
  Object* Find(std::string_view name, bool includeInactive = true) const;
  Object* FindPath(std::string_view path) const;  // "/Root/Child", from a root
  template <class T> T* FindComponent(bool includeInactive = true) const {
    for (Component* c : components_)
      if (auto* t = dynamic_cast<T*>(c); t && !c->destroyQueued_ && (includeInactive || c->isActiveAndEnabled())) return t;
    return nullptr;
  }
  template <class T> std::vector<T*> FindComponents(bool includeInactive = true) const {
    std::vector<T*> out;
    ForEachComponent<T>([&](T* t) { out.push_back(t); return true; }, includeInactive);
    return out;
  }
  // Calls `f(T*)` for each T in creation order while it answers true:
  // FindComponents without building a list, for lookups made every frame.
  template <class T, class F> void ForEachComponent(F&& f, bool includeInactive = true) const {
    for (Component* c : components_)
      if (auto* t = dynamic_cast<T*>(c); t && !c->destroyQueued_ && (includeInactive || c->isActiveAndEnabled()))
        if (!f(t)) return;
  }
  Component* FindComponentByType(std::string_view typeName) const;
  size_t ObjectCount() const { return objectCount_; }

  // Layer names (hit layers and the UI layer). Index 0 is "Default".
  int LayerIndex(std::string_view name);  // adds the name when new (at most 32)
  int FindLayer(std::string_view name) const;  // -1 when unknown
  std::string_view LayerName(int index) const;
  uint32_t LayerMask(std::initializer_list<std::string_view> names);

  // Sorting layers, back to front. Unknown names are appended (with a
  // warning) so a typo draws on top instead of vanishing.
  int SortingLayerIndex(std::string_view name);
  void SetSortingLayers(std::vector<std::string> backToFront);
  const std::vector<std::string>& SortingLayers() const { return sortingLayers_; }

  // --- frame loop
  void Step(float deltaTime = FrameClock::kDefaultStep);
  // Steps fixed frames until `seconds` of simulated time have passed.
  void Advance(double seconds, float step = FrameClock::kDefaultStep);
  const FrameClock& clock() const { return clock_; }
  float deltaTime() const { return clock_.deltaTime; }
  double time() const { return clock_.time; }
  int64_t frameCount() const { return clock_.frameCount; }

  // --- scene time (frame_clock.h). A scale set during a frame applies to
  // what the frame has still to run; a scene unload sets it back to 1.
  void SetSceneTimeScale(float scale);
  float sceneTimeScale() const { return clock_.sceneTimeScale; }
  bool SceneTimeStopped() const { return clock_.sceneTimeScale == 0; }
  // The seconds `object` moves on this frame.
  float DeltaTimeFor(const Object& object) const {
    if (clock_.sceneTimeScale == 1 || !object.RunsOnSceneTime()) return clock_.deltaTime;
    return clock_.deltaTime * clock_.sceneTimeScale;
  }
  bool StoppedInSceneTime(const Object& object) const { return SceneTimeStopped() && object.RunsOnSceneTime(); }

  SeededRandom& random() { return random_; }
  SequenceScheduler& Sequences() { return sequences_; }
  ComponentRegistry& Registry() { return registry_; }

  // Runs `seq` with no owner object (tests, the scenario runner).
  SequenceHandle StartSequence(Sequence seq) { return sequences_.Start(std::move(seq), {}, false); }

  template <class T> T& System() {
    size_t id = SystemId<T>();
    if (id >= systems_.size()) systems_.resize(id + 1);
    if (!systems_[id]) {
      systems_[id] = std::make_unique<T>(*this);
      SortSystems();
    }
    return static_cast<T&>(*systems_[id]);
  }
  template <class T> T* FindSystem() const {
    size_t id = SystemId<T>();
    return id < systems_.size() ? static_cast<T*>(systems_[id].get()) : nullptr;
  }

  // Scene bookkeeping for the scene manager: objects made while a scene id
  // is set belong to that scene.
  uint32_t CurrentSceneId() const { return sceneId_; }
  void SetCurrentSceneId(uint32_t id) { sceneId_ = id; }
  void NotifySceneUnloaded();

  // Batches defer Awake/OnEnable until every object and field of a loaded
  // scene or copied template is in place; nested batches fold into one.
  void BeginBatch();
  void EndBatch();

  // Entities: registered by Object and AttachComponent; resolved by Ref.
  Entity* Resolve(uint32_t slot, uint64_t serial) const {
    if (slot >= slots_.size()) return nullptr;
    Entity* e = slots_[slot];
    return e && e->serial_ == serial ? e : nullptr;
  }
  void RegisterEntity(Entity& e);
  void UnregisterEntity(Entity& e);

  // Hooks used by Object/Component.
  void OnComponentAttached(Component& c);
  void OnActiveChanged(Object& o);
  void OnComponentEnabledChanged(Component& c);
  void AddRoot(Object& o);
  void RemoveRoot(Object& o);
  void SetEnabledState(Component& c, bool shouldBeEnabled);

 private:
  template <class T> static size_t SystemId() {
    static const size_t id = NextSystemId();
    return id;
  }
  static size_t NextSystemId();
  void SortSystems();
  void RunStarts();
  void ProcessDestroyQueue();
  void DestroyNow(Object& o);
  void DestroyComponentNow(Component& c);
  void RefreshComponent(Component& c);
  void AwakeTree(Object& o);
  void CompactComponents();

  WorldConfig config_;
  World* previous_ = nullptr;
  FrameClock clock_;
  SeededRandom random_;
  SequenceScheduler sequences_{clock_};
  ComponentRegistry registry_;

  std::vector<Entity*> slots_{nullptr};  // slot 0 is never used
  std::vector<uint32_t> freeSlots_;
  std::vector<Object*> roots_;
  std::vector<std::unique_ptr<Object>> owned_;  // every object, by creation
  std::vector<Component*> components_;          // every component, by creation
  std::vector<Component*> startQueue_;
  std::vector<Ref<Object>> destroyQueue_;
  std::vector<Ref<Component>> destroyComponentQueue_;
  std::vector<std::unique_ptr<WorldSystem>> systems_;
  std::vector<WorldSystem*> systemOrder_;
  std::vector<WorldSystem*> betweenOrder_;  // BetweenFrames walks this copy
  std::vector<std::string> layers_{"Default"};
  std::vector<std::string> sortingLayers_{"Background", "Default", "Foreground", "Front"};
  size_t objectCount_ = 0;
  uint32_t sceneId_ = 0;
  int batchDepth_ = 0;
  std::vector<Ref<Object>> batchActivations_;
  bool componentsDirty_ = false;
  bool inUpdate_ = false;
};

}  // namespace kudak
