// Easing curves for tweens: the standard Penner set, each mapping a tween's
// progress t in 0..1 to an eased progress that is exactly 0 at t = 0 and
// exactly 1 at t = 1. Back eases overshoot (by the customary 1.70158),
// elastic ones ring and bounce ones rebound, so eased progress may leave
// 0..1 in between. Stateless and allocation-free; safe to call per tween
// per frame.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kudak {

// The values are stable: scene files store an ease as its integer.
enum class Ease : uint8_t {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// t outside 0..1 is clamped; an unknown ease value reads as Linear.
float Evaluate(Ease ease, float t);

// "OutBack" and so on, as the enumerators are spelled.
std::string_view EaseName(Ease ease);
// The ease named `name` (exact spelling); empty when there is none.
std::optional<Ease> ParseEase(std::string_view name);

}  // namespace kudak
