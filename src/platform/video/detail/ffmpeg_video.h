// FFmpeg behind the video player: reading a clip held in memory (no file
// is opened here; the bytes come through the asset's source), probing it,
// decoding its sound track whole, and decoding its pictures in order. Only
// ffmpeg_video.cpp and ffmpeg_library.cpp include FFmpeg's headers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/io/files.h"

namespace kudak {
struct VideoFrame;
}

namespace kudak::detail {

struct VideoProbe {
  bool ok = false;
  std::string error;  // why not, for the log
  float length = 0;   // seconds
  int width = 0, height = 0;
  float frameRate = 0;
  // The sound track as 16-bit PCM WAV, empty when the clip has none (or
  // it could not be decoded: the pictures still play).
  Files::Bytes wav;
};

// Checks that `bytes` hold a clip with a video stream whose first picture
// decodes, and reads its size, rate, length and sound.
VideoProbe ProbeVideo(const Files::Bytes& bytes);

// Decodes pictures in order into RGBA frames; a time before the last shown
// picture rewinds to the start (a looping clip).
class FfmpegFrameDecoder {
 public:
  static std::unique_ptr<FfmpegFrameDecoder> Open(Files::Bytes bytes, std::string& error);
  ~FfmpegFrameDecoder();
  FfmpegFrameDecoder(const FfmpegFrameDecoder&) = delete;
  FfmpegFrameDecoder& operator=(const FfmpegFrameDecoder&) = delete;

  // Brings `out` to the last picture due at `seconds`; false when that is
  // the picture it already holds (or nothing more decodes).
  bool Advance(double seconds, VideoFrame& out);

 private:
  FfmpegFrameDecoder();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kudak::detail
