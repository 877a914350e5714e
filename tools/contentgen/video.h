// Video entries: a short clip drawn frame by frame (a sky, emoji actors
// gliding and bobbing, a Persian title) with a spoken Persian line as its
// sound track, encoded by the `ffmpeg` program into MPEG-4 video with AAC
// sound in an .mp4 file. Kept small (the README's limits) so the content
// build stays quick.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "image.h"
#include "node.h"

namespace contentgen {

struct VideoActor {
  std::string emoji;
  int size = 96;                    // pixels, longest side
  double fromX = 0, fromY = 0;      // centre, pixels from the top left
  double toX = 0, toY = 0;
  double start = 0, end = 0;        // seconds of the glide (out-quad)
  double bob = 0;                   // pixels of a two-per-second bounce
};

struct VideoDescription {
  int width = 480, height = 270, fps = 12;
  double seconds = 4;
  Rgba skyTop, skyBottom;
  std::string title;  // optional, drawn at the bottom
  std::string voice;  // spoken over the clip
  std::vector<VideoActor> actors;
};

// Reads and checks an entry of a table's "videos" section.
VideoDescription ReadVideo(const Node& e);

// Draws the frames, has `speak(text, wavPath)` record the voice, and runs
// `ffmpeg` to write `out` (through a temporary name, so a failed run leaves
// nothing half-written).
void MakeVideo(const VideoDescription& spec, const std::string& ffmpeg,
               const std::function<void(const std::string&, const std::string&)>& speak, const std::string& out,
               const std::string& where);

}  // namespace contentgen
