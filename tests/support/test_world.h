// A world with the engine's own component types registered, as the app
// registers them at start: for tests that load scene text naming cameras,
// renderers, UI widgets, hit areas or sound sources.
#pragma once

#include <utility>

#include "platform/builtin_components.h"
#include "platform/core/world.h"

namespace kudak::test {

class TestWorld : public World {
 public:
  explicit TestWorld(WorldConfig config = {}) : World(std::move(config)) { RegisterBuiltinComponents(*this); }
};

}  // namespace kudak::test
