// Handles. Everything kept across frames refers to objects and components
// through Ref<T>: a slot index plus a serial number that is unique for the
// whole process. A Ref reads empty once its target is destroyed, and a Ref
// kept from an earlier world (a class-wide instance after a test's world
// went away) never matches anything in a later one.
//
// Refs resolve against the current World (world.h). Resolving is one bounds
// check and one compare; do it freely, but do not keep the raw pointer past
// the current frame.
#pragma once

#include <cstdint>
#include <type_traits>

namespace kudak {

class World;

// Base of everything a Ref can point at (objects and components). The world
// assigns the slot and serial when the entity is registered.
class Entity {
 public:
  Entity() = default;
  Entity(const Entity&) : slot_(0), serial_(0) {}  // a copy is a new entity
  Entity& operator=(const Entity&) { return *this; }
  virtual ~Entity() = default;

  uint32_t Slot() const { return slot_; }
  uint64_t Serial() const { return serial_; }

 private:
  friend class World;
  uint32_t slot_ = 0;
  uint64_t serial_ = 0;  // 0: not registered
};

namespace detail {
Entity* ResolveEntity(uint32_t slot, uint64_t serial);
}

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const T* target) {  // NOLINT: implicit from a live pointer is the common case
    if (target) { slot_ = target->Slot(); serial_ = target->Serial(); }
  }
  Ref(const T& target) : Ref(&target) {}  // NOLINT
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
  Ref(const Ref<U>& other) : slot_(other.RawSlot()), serial_(other.RawSerial()) {}  // NOLINT

  // The target, or nullptr when it has been destroyed (or was never set).
  T* Get() const {
    if (serial_ == 0) return nullptr;
    return static_cast<T*>(detail::ResolveEntity(slot_, serial_));
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsSet() const { return serial_ != 0; }  // set at some time, alive or not
  void Reset() { slot_ = 0; serial_ = 0; }

  bool operator==(const Ref& o) const { return serial_ == o.serial_; }
  bool operator!=(const Ref& o) const { return serial_ != o.serial_; }
  bool operator==(const T* p) const { return p ? serial_ == p->Serial() : !Get(); }

  uint32_t RawSlot() const { return slot_; }
  uint64_t RawSerial() const { return serial_; }
  static Ref FromRaw(uint32_t slot, uint64_t serial) {
    Ref r;
    r.slot_ = slot;
    r.serial_ = serial;
    return r;
  }

 private:
  uint32_t slot_ = 0;
  uint64_t serial_ = 0;
};

}  // namespace kudak
