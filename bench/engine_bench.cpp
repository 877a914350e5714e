// One frame of a busy scene: 1,000 objects, 500 running tweens, 200
// running sequences, 200 hit areas and one point hit test per frame.
#include <benchmark/benchmark.h>

#include "platform/physics/hit_area.h"
#include "platform/physics/physics2d.h"
#include "platform/render/shape_renderer.h"
#include "platform/anim/tween.h"
#include "platform/core/world.h"

namespace kudak {
namespace {

struct Spinner : Component {
  KUDAK_COMPONENT(Spinner)
  void Update() override { object().SetLocalRotation(object().localRotation() + 1); }
};

// Runs until its coroutine is destroyed. It holds the world by reference and the counter by
// address, so both must outlive any step that resumes it.
Sequence Loop(World& w, int* ticks) {
  for (;;) {
    ++*ticks;
    // The wait runs from 0.05 to 0.11 s by frame number: on frame 9, 9 % 7 = 2 gives 0.07 s.
    co_await Wait(0.05 + (w.frameCount() % 7) * 0.01);
  }
}

void BM_Frame(benchmark::State& state) {
  World world;
  int layer = world.LayerIndex("Shape_Piece");
  int ticks = 0;
  std::vector<Object*> objects;
  for (int i = 0; i < 1000; ++i) {
    // Builds chains four deep: object 4 is a root, 5 hangs under 4, 6 under 5, 7 under 6, then 8
    // is a root again.
    Object* parent = i % 4 && !objects.empty() ? objects[static_cast<size_t>(i - 1)] : nullptr;
    Object& o = world.CreateObject("o" + std::to_string(i), parent);
    o.SetLocalPosition({static_cast<float>(i % 40) * 0.5f - 10, static_cast<float>(i / 40) * 0.4f - 5, 0});
    auto& shape = o.AddComponent<ShapeRenderer>();
    shape.sortingOrder = i % 10;
    if (i % 10 == 0) o.AddComponent<Spinner>();
    if (i < 200) {
      o.SetLayer(layer);
      o.AddComponent<BoxCollider2D>().size = {0.4f, 0.4f};
    }
    if (i < 500) {
      TweenMove(o, {static_cast<float>(i % 13), static_cast<float>(i % 7), 0}, 2.0f + (i % 5))
          .SetLoops(-1, LoopType::Yoyo)
          .SetEase(static_cast<Ease>(i % 28));
    }
    // A Spinner of its own starts the sequence, so objects such as 0 and 10 carry two and turn
    // twice as far per round of updates.
    if (i < 200) o.AddComponent<Spinner>().StartSequence(Loop(world, &ticks));
    objects.push_back(&o);
  }
  auto& physics = world.System<Physics2D>();
  uint32_t mask = 1u << layer;
  // One step is taken before timing, which keeps first-step work out of the measured loop.
  world.Step();
  for (auto _ : state) {
    world.Step();
    benchmark::DoNotOptimize(physics.OverlapPoint({0.3f, 0.2f}, mask));
  }
  state.counters["sequences"] = static_cast<double>(world.Sequences().RunningCount());
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kudak

BENCHMARK_MAIN();
