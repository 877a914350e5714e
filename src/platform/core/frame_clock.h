// The frame clock. Game code reads time from here, never from the system
// clock: headless runs advance a fixed step, the desktop front end passes
// real frame time (clamped, so a stall does not fast-forward a game).
//
// Scene time runs beside it at `sceneTimeScale` times its pace: the
// sequences, tweens, animations, particles and voices of a scene's objects
// follow it (Object::RunsOnSceneTime), so a scale of 0 stops the scene
// where it stands and 1 lets it go on from the same moment. Objects kept
// across loads and those marked unscaled follow the frame clock.
#pragma once

#include <cmath>
#include <cstdint>

namespace kudak {

struct FrameClock {
  double time = 0;         // seconds since the world started, at this frame
  float deltaTime = 0;     // seconds since the previous frame
  int64_t frameCount = 0;  // frames stepped so far
  double sceneTime = 0;       // scene seconds so far
  float sceneDeltaTime = 0;   // scene seconds since the previous frame
  float sceneTimeScale = 1;   // 0 stops scene time

  static constexpr float kDefaultStep = 1.0f / 60.0f;
  static constexpr float kMaxStep = 0.1f;

  // Fixed steps that make up `seconds` (at least one for any time > 0).
  static int64_t FramesFor(double seconds, float step = kDefaultStep) {
    if (!(step > 0)) step = kDefaultStep;
    auto frames = static_cast<int64_t>(std::llround(seconds / step));
    return frames < 1 && seconds > 0 ? 1 : frames;
  }
};

}  // namespace kudak
