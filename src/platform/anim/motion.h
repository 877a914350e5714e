// Procedural motions: what an animated character does while one of its
// animations plays, in place of real skeletal artwork. A motion is a pure
// function of (motion, amplitude, t in 0..1 of the pass, pass index) to a
// Pose, so a frame's drawing depends only on where the animation is, and a
// test can name the exact pose at a known time.
//
// Every motion starts and ends a pass at rest (offset 0, rotation a whole
// number of turns, scale 1), so a looping animation has no seam and a
// one-shot that holds its last pose stands still. The exceptions say so:
// pop and fade run their change on the first pass only and then hold, and
// fill holds its level.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/core/math.h"

namespace kudak {

enum class Motion : int32_t {
  None = 0,
  Bounce,   // one hop up and down: offset.y = 0.25 a sin(pi t)
  Sway,     // rock left and right: rotation = 6 a sin(2 pi t) degrees
  Shake,    // four quick side shakes: offset.x = 0.06 a sin(8 pi t)
  Pulse,    // swell and shrink back: scale = 1 + 0.1 a sin(pi t)
  Walk,     // two steps' bob: offset.y = 0.08 a |sin(2 pi t)|, rotation = 3 a sin(2 pi t)
  Spin,     // a turn per pass: rotation = 360 a t (counter-clockwise)
  Pop,      // first pass: scale grows from 0 with an overshoot of a; then 1
  Fade,     // first pass: alpha 0 -> 1; then 1
  FadeOut,  // first pass: alpha 1 -> 0; then 0
  Tilt,     // lean over and back (a bucket pouring): rotation = -75 a w(t) degrees,
            // w easing 0 -> 1 over the first fifth, holding, easing back over the last
  Pour,     // show while a tilt holds (a stream): alpha = a w'(t), w' up over 0.2..0.3,
            // down over 0.75..0.8; a = 0 keeps the part hidden
  Fill,     // first pass: vertical scale grows from 0 to a over 0.2..0.8 (a level
            // rising from the part's centre, while a pour runs); then a; a = 0
            // keeps the part empty
};

// Where a character (or one of its parts) is drawn relative to its rest
// place: an offset in local units, a rotation in degrees, a scale and an
// alpha that multiplies its colour.
struct Pose {
  Vec2 offset{0, 0};
  float rotation = 0;
  Vec2 scale{1, 1};
  float alpha = 1;

  // The pose as a local transform (scale, then rotation, then offset).
  Affine2 Matrix() const { return Affine2::Trs(offset, rotation, scale); }
  bool operator==(const Pose&) const = default;
};

// Two layered poses (tracks on top of each other): offsets and rotations
// add, scales and alphas multiply.
Pose Combine(const Pose& a, const Pose& b);

struct MotionParams {
  Motion motion = Motion::None;
  float amplitude = 1;
  float phase = 0;  // shifts t by this fraction of a pass (parts out of step)
};

Pose MotionPose(Motion motion, float amplitude, float t, int pass);
// With the phase applied to t.
Pose MotionPose(const MotionParams& params, float t, int pass);

// Names as rig files write them: "none", "bounce", "sway", "shake",
// "pulse", "walk", "spin", "pop", "fade", "fadeout".
std::optional<Motion> MotionFromName(std::string_view name);
std::string_view MotionName(Motion motion);

}  // namespace kudak
