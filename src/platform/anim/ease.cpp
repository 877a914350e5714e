/*
 * Reshapes a tween's linear progress with closed formulas and translates eases to and from their
 * text names. Evaluate settles both ends itself, then picks a formula by ease, with the polynomial
 * and bounce families built on small helpers. EaseName and ParseEase read one name table whose
 * positions are the enum's values.
 */
#include "platform/anim/ease.h"

#include <cmath>

#include "platform/core/math.h"

namespace kudak {
namespace {

constexpr float kBack = 1.70158f;
// Each half of the in-out curve is drawn at half height, so its pull is raised by 1.525 to keep
// the overshoot at about 0.1, as kBack gives alone.
constexpr float kBackInOut = kBack * 1.525f;
// With 10 t in the sine's argument one ring lasts 0.3 of the tween; the in-out form, with 20 t,
// rings every 0.225.
constexpr float kElastic = 2 * kPi / 3;
constexpr float kElasticInOut = 2 * kPi / 4.5f;

// Indexed by the enum's value, so the order must follow Ease exactly. A missing entry still
// compiles and leaves an empty name at the end.
constexpr std::string_view kNames[kEaseCount] = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InBack", "OutBack", "InOutBack",
    "InElastic", "OutElastic", "InOutElastic",
    "InBounce", "OutBounce", "InOutBounce",
};

// Four pieces of one parabola, shifted so that neighbours meet at 1; the added constants are the
// low points between touches. At t = 0.5 the second piece applies: t becomes about -0.045, giving
// 0.016 + 0.75 = 0.766.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
  if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float Pow(float t, int n) {
  float r = t;
  for (int i = 1; i < n; ++i) r *= t;
  return r;
}

// In, out and in-out of the polynomial eases of degree n.
float PolyIn(float t, int n) { return Pow(t, n); }
float PolyOut(float t, int n) { return 1 - Pow(1 - t, n); }
float PolyInOut(float t, int n) {
  return t < 0.5f ? Pow(2 * t, n) / 2 : 1 - Pow(2 - 2 * t, n) / 2;
}

}  // namespace

float Evaluate(Ease ease, float t) {
  // The endpoints are exact for every curve, so a finished tween lands on
  // its end value whatever the float error of the formula at 1.
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  // Only 0 < t < 1 gets here; NaN fails t > 0 and has already returned 0. InExpo relies on this,
  // since its formula gives 2^-10 rather than 0 at t = 0.
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return (1 - std::cos(kPi * t)) / 2;
    case Ease::InQuad: return PolyIn(t, 2);
    case Ease::OutQuad: return PolyOut(t, 2);
    case Ease::InOutQuad: return PolyInOut(t, 2);
    case Ease::InCubic: return PolyIn(t, 3);
    case Ease::OutCubic: return PolyOut(t, 3);
    case Ease::InOutCubic: return PolyInOut(t, 3);
    case Ease::InQuart: return PolyIn(t, 4);
    case Ease::OutQuart: return PolyOut(t, 4);
    case Ease::InOutQuart: return PolyInOut(t, 4);
    case Ease::InExpo: return std::exp2(10 * t - 10);
    case Ease::OutExpo: return 1 - std::exp2(-10 * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(10 - 20 * t)) / 2;
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                      : (std::sqrt(1 - (2 - 2 * t) * (2 - 2 * t)) + 1) / 2;
    case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      float u = t - 1;
      return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack: {
      float u = 2 * t;
      if (t < 0.5f) return u * u * ((kBackInOut + 1) * u - kBackInOut) / 2;
      u -= 2;
      return (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2) / 2;
    }
    case Ease::InElastic: return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75f) * kElastic);
    case Ease::OutElastic: return std::exp2(-10 * t) * std::sin((10 * t - 0.75f) * kElastic) + 1;
    case Ease::InOutElastic:
      return t < 0.5f ? -std::exp2(20 * t - 10) * std::sin((20 * t - 11.125f) * kElasticInOut) / 2
                      : std::exp2(10 - 20 * t) * std::sin((20 * t - 11.125f) * kElasticInOut) / 2 + 1;
    case Ease::InBounce: return 1 - OutBounce(1 - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
  }
  // Reached only by a value outside the enum; EaseName calls such a value Linear too.
  return t;
}

std::string_view EaseName(Ease ease) {
  auto i = static_cast<int>(ease);
  return i < kEaseCount ? kNames[i] : std::string_view("Linear");
}

std::optional<Ease> ParseEase(std::string_view name) {
  for (int i = 0; i < kEaseCount; ++i)
    if (kNames[i] == name) return static_cast<Ease>(i);
  return std::nullopt;
}

}  // namespace kudak
