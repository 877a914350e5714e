/*
 * Opens a clip for the desktop: its bytes are read whole from the asset source and handed to a
 * frame decoder, which is wrapped as a VideoStream. A clip that fails at either step yields null
 * and a log line.
 */
#include "platform/video/video_backend.h"

#include <string>

#include "platform/core/log.h"
#include "platform/video/detail/ffmpeg_video.h"
#include "platform/video/video_clip.h"

namespace kudak {
namespace {

class FfmpegStream : public VideoStream {
 public:
  explicit FfmpegStream(std::unique_ptr<detail::FfmpegFrameDecoder> d) : decoder_(std::move(d)) {}
  // The result can be dropped, since `serial` in the frame shows a change.
  void Advance(double seconds, VideoFrame& out) override { decoder_->Advance(seconds, out); }

 private:
  std::unique_ptr<detail::FfmpegFrameDecoder> decoder_;
};

}  // namespace

std::unique_ptr<VideoStream> FfmpegVideoBackend::Open(const VideoClipAsset& clip) {
  std::optional<Files::Bytes> bytes = clip.source ? clip.source->Read(clip.path) : std::nullopt;
  // Stands when there are no bytes; otherwise a failing decoder overwrites it.
  std::string error = "cannot be read";
  std::unique_ptr<detail::FfmpegFrameDecoder> decoder;
  if (bytes) decoder = detail::FfmpegFrameDecoder::Open(std::move(*bytes), error);
  if (!decoder) {
    Log::WarningOnce("video '" + clip.path + "' shows no pictures: " + error);
    return nullptr;
  }
  return std::make_unique<FfmpegStream>(std::move(decoder));
}

}  // namespace kudak
