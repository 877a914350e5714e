// A video clip asset: its size, picture rate and length, read once when the
// clip is loaded, and its sound track as an ordinary audio clip. The same
// reading serves headless runs and the desktop, so both keep the same
// timing; only the desktop decodes pictures (video_backend.h).
//
// A clip that is not a video container, has no video stream, no length or a
// first picture that does not decode is damaged: it loads as none, with
// the asset cache's log line and a line saying why.
#pragma once

#include <memory>
#include <string_view>

#include "platform/scene/asset.h"

namespace kudak {

struct VideoClipAsset : AssetBase {
  static constexpr const char* kKind = "video";
  float length = 0;  // seconds
  int width = 0, height = 0;
  float frameRate = 0;
  // The sound track (its path is the clip's followed by "#sound"); none
  // when the clip is silent.
  AudioClip sound;
  static std::shared_ptr<VideoClipAsset> Parse(const Files::Bytes& bytes, std::string_view path);
};

using VideoClip = AssetRef<VideoClipAsset>;

}  // namespace kudak
