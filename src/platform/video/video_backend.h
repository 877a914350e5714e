// Where the video player's pictures come from. The Video system owns one
// backend, picked by the front end like the audio device: the null backend
// decodes nothing (headless runs: the player keeps the same timing from the
// clip's length, and its target shows no picture), the FFmpeg backend
// decodes pictures for the desktop. Sound never goes through here: the
// clip's sound track is an ordinary clip played by an AudioSource.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/scene/asset.h"

namespace kudak {

struct VideoClipAsset;

// One decoded picture, 8-bit RGBA rows top to bottom. `serial` grows with
// every new picture, so a texture is updated only when it changed.
struct VideoFrame {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  uint64_t serial = 0;
};

// The pictures of one playing clip as an asset source: the player's sprite
// names it, and the desktop painter finds the frame through it
// (sdl/video_texture.h). It holds no file: Read finds nothing.
class VideoFrameSource : public AssetSource {
 public:
  explicit VideoFrameSource(std::string clipPath) : clipPath_(std::move(clipPath)) {}
  std::optional<Files::Bytes> Read(std::string_view) const override { return std::nullopt; }
  bool Exists(std::string_view) const override { return false; }
  std::string Describe() const override { return "the pictures of " + clipPath_; }
  VideoFrame frame;  // width 0 until the first picture

 private:
  std::string clipPath_;
};

class VideoStream {
 public:
  virtual ~VideoStream() = default;
  // Brings `out` to the picture due `seconds` into the clip.
  virtual void Advance(double seconds, VideoFrame& out) = 0;
};

class VideoBackend {
 public:
  virtual ~VideoBackend() = default;
  // nullptr: no pictures for this clip (the null backend, or a clip that
  // does not open; the backend logs why).
  virtual std::unique_ptr<VideoStream> Open(const VideoClipAsset& clip) = 0;
};

class NullVideoBackend : public VideoBackend {
 public:
  std::unique_ptr<VideoStream> Open(const VideoClipAsset&) override { return nullptr; }
};

// Decodes with FFmpeg, reading the clip's bytes through its asset source.
class FfmpegVideoBackend : public VideoBackend {
 public:
  std::unique_ptr<VideoStream> Open(const VideoClipAsset& clip) override;
};

class Video : public WorldSystem {
 public:
  explicit Video(World& world) : WorldSystem(world), backend_(std::make_unique<NullVideoBackend>()) {}
  // Players already playing keep the stream they opened.
  void SetBackend(std::unique_ptr<VideoBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<NullVideoBackend>();
  }
  VideoBackend& backend() { return *backend_; }

 private:
  std::unique_ptr<VideoBackend> backend_;
};

}  // namespace kudak
