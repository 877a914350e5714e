// Rig files (asset kind "rig"): what a skeletal animation plays in place of
// real skeletal artwork. A rig names the character's picture and its render
// parts, and lists its animations with their durations and motions
// (motion.h). The asset is immutable and shared by every SkeletalAnimation
// that names it; sprite paths are resolved by the component against the
// rig's own source, so a rig in a pack finds its pictures in the pack.
//
//   {
//     "picture": "pictures/fox.png",       optional: the whole character
//     "size": [2.4, 3],                    optional: the picture's size in
//                                          local units (default: pixels / ppu)
//     "default": "idle",                   optional: default the first animation
//     "animations": {
//       "idle": {"duration": 2.0, "motion": "sway", "amplitude": 1.0},
//       "play": {"duration": 1.2, "motion": "bounce",
//                "parts": {"tail": {"motion": "sway", "amplitude": 3, "phase": 0.25}}}
//     },
//     "parts": [
//       {"name": "body", "sprite": "pictures/fox_body.png", "offset": [0, 0],
//        "size": [2, 2], "drawOrder": 0}
//     ]
//   }
//
// An animation's "parts" give named parts a motion of their own on top of
// the whole character's; other parts move with the whole. A part's
// drawOrder is relative to the component's sortingOrder (default: its
// position in the list). A file that is not such a document is an error
// and reads as none; a bad value inside it (an unknown motion, a duration
// that is not a positive number) is a warning and takes its default.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/asset.h"
#include "platform/anim/motion.h"

namespace kudak {

struct RigPartMotion {
  std::string part;
  MotionParams motion;
};

struct RigAnimation {
  static constexpr float kDefaultDuration = 1.0f;
  std::string name;
  float duration = kDefaultDuration;  // seconds per pass, > 0
  MotionParams motion;                  // the whole character
  std::vector<RigPartMotion> partMotions;

  const MotionParams* PartMotion(std::string_view part) const;
};

struct RigPart {
  std::string name;
  std::string sprite;  // path in the rig's source; empty: no picture
  Vec2 offset{0, 0};   // local units from the character's origin
  Vec2 size{0, 0};     // local units; zero: the picture's pixels / ppu
  int drawOrder = 0;   // relative to the component's sortingOrder
};

struct RigAsset : AssetBase {
  static constexpr const char* kKind = "rig";

  std::string picture;     // path in the rig's source; empty: none
  Vec2 pictureSize{0, 0};  // zero: the picture's pixels / ppu
  std::string defaultAnimation;
  std::vector<RigAnimation> animations;  // in file order
  std::vector<RigPart> parts;            // in file order: part i is "render part i"

  const RigAnimation* FindAnimation(std::string_view name) const;
  int FindPart(std::string_view name) const;  // -1 when there is none

  static std::shared_ptr<RigAsset> Parse(const Files::Bytes& bytes, std::string_view path);
  static std::shared_ptr<RigAsset> ParseText(std::string_view text, std::string_view path);
};

using Rig = AssetRef<RigAsset>;

}  // namespace kudak
