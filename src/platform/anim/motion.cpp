/*
 * Computes the pose of a procedural motion from its amplitude, progress and pass index, and looks
 * motions up by name. The MotionParams overload shifts the progress by the phase and hands over to
 * the plain one, which changes only the fields its motion uses and leaves the rest of the pose at
 * rest. Combine layers two finished poses.
 */
#include "platform/anim/motion.h"

#include <array>
#include <cmath>

namespace kudak {
namespace {

struct NamedMotion {
  std::string_view name;
  Motion motion;
};
constexpr std::array<NamedMotion, 13> kNames{{{"none", Motion::None},
                                              {"bounce", Motion::Bounce},
                                              {"sway", Motion::Sway},
                                              {"shake", Motion::Shake},
                                              {"pulse", Motion::Pulse},
                                              {"walk", Motion::Walk},
                                              {"spin", Motion::Spin},
                                              {"pop", Motion::Pop},
                                              {"fade", Motion::Fade},
                                              {"fadeout", Motion::FadeOut},
                                              {"tilt", Motion::Tilt},
                                              {"pour", Motion::Pour},
                                              {"fill", Motion::Fill}}};

// Out-back: 0 at t = 0, 1 at t = 1, overshooting in between by `amount`.
float OutBack(float t, float amount) {
  // An amount of 0 leaves 1 + u^3, a plain ease-out without overshoot; 1 peaks at about 1.1.
  float c1 = 1.70158f * amount, c3 = c1 + 1, u = t - 1;
  return 1 + c3 * u * u * u + c1 * u * u;
}

// `from` and `to` must differ, as their gap is the divisor. From 0.2 to 0.8, t = 0.35 gives u =
// 0.25 and a result of about 0.156.
float SmoothStep(float from, float to, float t) {
  const float u = Clamp01((t - from) / (to - from));
  return u * u * (3 - 2 * u);
}

// 0 before `in0`, rising to 1 by `in1`, falling from `out0` to 0 by `out1`.
float Window(float t, float in0, float in1, float out0, float out1) {
  return SmoothStep(in0, in1, t) * (1 - SmoothStep(out0, out1, t));
}

}  // namespace

Pose Combine(const Pose& a, const Pose& b) {
  return {a.offset + b.offset, a.rotation + b.rotation, {a.scale.x * b.scale.x, a.scale.y * b.scale.y},
          a.alpha * b.alpha};
}

Pose MotionPose(Motion motion, float a, float t, int pass) {
  t = Clamp01(t);
  // Pop, Fade, FadeOut and Fill move only while this holds; on later passes they ignore t and keep
  // their final value.
  const bool first = pass <= 0;
  Pose p;
  switch (motion) {
    case Motion::None: break;
    case Motion::Bounce: p.offset.y = 0.25f * a * std::sin(kPi * t); break;
    case Motion::Sway: p.rotation = 6 * a * std::sin(2 * kPi * t); break;
    case Motion::Shake: p.offset.x = 0.06f * a * std::sin(8 * kPi * t); break;
    case Motion::Pulse: {
      float s = 1 + 0.1f * a * std::sin(kPi * t);
      p.scale = {s, s};
      break;
    }
    case Motion::Walk:
      p.offset.y = 0.08f * a * std::fabs(std::sin(2 * kPi * t));
      p.rotation = 3 * a * std::sin(2 * kPi * t);
      break;
    case Motion::Spin: p.rotation = 360 * a * t; break;
    case Motion::Pop: {
      float s = first ? OutBack(t, a) : 1;
      p.scale = {s, s};
      break;
    }
    case Motion::Fade: p.alpha = first ? t : 1; break;
    case Motion::FadeOut: p.alpha = first ? 1 - t : 0; break;
    case Motion::Tilt: p.rotation = -75 * a * Window(t, 0, 0.2f, 0.8f, 1); break;
    // The window opens at 0.2, when Tilt has reached its full lean, and is shut by 0.8, when Tilt
    // starts back. Changing one motion's times means changing the other's, and Fill's 0.2 to 0.8
    // as well.
    case Motion::Pour: p.alpha = a * Window(t, 0.2f, 0.3f, 0.75f, 0.8f); break;
    case Motion::Fill: p.scale.y = first ? a * SmoothStep(0.2f, 0.8f, t) : a; break;
  }
  return p;
}

Pose MotionPose(const MotionParams& params, float t, int pass) {
  // Without a phase t must skip the wrap: t = 1 would become 0, and a finished Fade would turn
  // invisible. Otherwise floor wraps both ways, so 0.9 + 0.25 gives 0.15 and 0.1 - 0.25 gives
  // 0.85, while the pass index stays as given.
  if (params.phase != 0) {
    float shifted = t + params.phase;
    t = shifted - std::floor(shifted);
  }
  return MotionPose(params.motion, params.amplitude, t, pass);
}

std::optional<Motion> MotionFromName(std::string_view name) {
  for (auto& n : kNames)
    if (n.name == name) return n.motion;
  return std::nullopt;
}

std::string_view MotionName(Motion motion) {
  for (auto& n : kNames)
    if (n.motion == motion) return n.name;
  return "none";
}

}  // namespace kudak
