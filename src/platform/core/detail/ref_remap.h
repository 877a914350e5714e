// Remaps references inside a copied tree: every Ref that pointed at an
// object or component of the source now points at its copy. Used by
// World::Instantiate; walks the same Fields lists as the scene loader.
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/core/fields.h"

namespace kudak {
class Component;
namespace detail {

class RefRemap {
 public:
  void Add(const Entity& from, const Entity& to);
  void Add(const Component& from, Component& to);
  void Apply();

 private:
  std::unordered_map<uint64_t, const Entity*> map_;
  std::vector<Component*> copies_;
};

}  // namespace detail
}  // namespace kudak
