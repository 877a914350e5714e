#include "platform/builtin_components.h"

#include "platform/component_registry.h"
#include "platform/hit_area.h"
#include "platform/physics2d.h"

namespace kudak {

void RegisterBuiltinComponents(ComponentRegistry& registry) {
  registry.Register<BoxCollider2D>();
  registry.Register<CircleCollider2D>();
  registry.Register<PolygonCollider2D>();
  registry.Register<Rigidbody2D>();
}

}  // namespace kudak
