/*
 * Finds the drawing roles of a component by casting it once, then answers from slots kept in the
 * component.
 */
#include "platform/render/draw_roles.h"

#include "platform/core/component.h"

namespace kudak {

DrawRoles DrawRolesOf(const Component& c) {
  RoleCache& cache = c.roleCache();
  if (!cache.known) {
    cache.slot[0] = dynamic_cast<const AlphaGroup*>(&c);
    cache.slot[1] = dynamic_cast<const DrawSpace*>(&c);
    cache.slot[2] = dynamic_cast<const Drawable*>(&c);
    cache.slot[3] = dynamic_cast<const LayeredDrawable*>(&c);
    cache.known = true;
  }
  // Each slot is read back as the type stored there, since the role bases have different
  // addresses.
  return {static_cast<const AlphaGroup*>(cache.slot[0]), static_cast<const DrawSpace*>(cache.slot[1]),
          static_cast<const Drawable*>(cache.slot[2]), static_cast<const LayeredDrawable*>(cache.slot[3])};
}

}  // namespace kudak
