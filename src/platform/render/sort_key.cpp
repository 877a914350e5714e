/*
 * Finds an object's draw key by a pre-order search: a provider on the object itself wins over one
 * below it, and earlier siblings' subtrees win over later ones.
 */
#include "platform/render/sort_key.h"

#include "platform/core/object.h"

namespace kudak {
namespace {
const SortKeyProvider* Find(const Object& o) {
  for (auto& c : o.components())
    if (auto* p = dynamic_cast<const SortKeyProvider*>(c.get())) return p;
  for (const Object* ch : o.children())
    if (auto* p = Find(*ch)) return p;
  return nullptr;
}
}  // namespace

SortKey SortKeyOf(const Object& object) {
  const SortKeyProvider* p = Find(object);
  return p ? p->GetSortKey() : SortKey{};
}

}  // namespace kudak
