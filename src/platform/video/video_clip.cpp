/*
 * Builds a clip asset from its bytes: the probe supplies size, rate, length and the sound track as
 * WAV, which is parsed like an ordinary audio clip. That WAV exists only in memory, so the sound
 * gets a source of its own to be read from.
 */
#include "platform/video/video_clip.h"

#include <string>

#include "platform/core/log.h"
#include "platform/video/detail/ffmpeg_video.h"

namespace kudak {
namespace {

// Serves one file held in memory: the sound track the audio device reads
// back through the clip's source, as it reads any clip.
class MemorySource : public AssetSource {
 public:
  MemorySource(std::string path, Files::Bytes bytes) : path_(std::move(path)), bytes_(std::move(bytes)) {}
  std::optional<Files::Bytes> Read(std::string_view path) const override {
    if (path != path_) return std::nullopt;
    // Returns a copy, so the track can be read again.
    return bytes_;
  }
  bool Exists(std::string_view path) const override { return path == path_; }
  std::string Describe() const override { return "the sound track of " + path_; }

 private:
  std::string path_;
  Files::Bytes bytes_;
};

}  // namespace

std::shared_ptr<VideoClipAsset> VideoClipAsset::Parse(const Files::Bytes& bytes, std::string_view path) {
  detail::VideoProbe probe = detail::ProbeVideo(bytes);
  if (!probe.ok) {
    Log::Warning("video '" + std::string(path) + "' is damaged: " + probe.error);
    return nullptr;
  }
  auto clip = std::make_shared<VideoClipAsset>();
  clip->length = probe.length;
  clip->width = probe.width;
  clip->height = probe.height;
  clip->frameRate = probe.frameRate;
  if (!probe.wav.empty()) {
    std::string soundPath = std::string(path) + "#sound";
    // If the track does not parse, the clip still loads, without sound.
    if (auto sound = AudioClipAsset::Parse(probe.wav, soundPath)) {
      sound->path = soundPath;
      // The path must equal `sound->path`, as the source answers to that exact name. The bytes are
      // moved only after Parse has read them.
      sound->source = std::make_shared<MemorySource>(soundPath, std::move(probe.wav));
      clip->sound = AudioClip(std::shared_ptr<const AudioClipAsset>(sound));
    }
  }
  return clip;
}

}  // namespace kudak
