// Any bytes given as a video clip (a pack may carry one): read on load and,
// when that passes, decoded picture by picture to its end; a clip or a
// refusal, never a crash.
#include <cstdint>

#include "platform/video/detail/ffmpeg_video.h"
#include "platform/video/video_backend.h"
#include "platform/video/video_clip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kudak::Files::Bytes bytes(data, data + size);
  auto clip = kudak::VideoClipAsset::Parse(bytes, "fuzz.mp4");
  if (!clip) return 0;
  std::string error;
  auto decoder = kudak::detail::FfmpegFrameDecoder::Open(bytes, error);
  if (!decoder) return 0;
  kudak::VideoFrame frame;
  // Ten steps through the clip and a rewind, as a looping player goes.
  for (int i = 0; i <= 10; ++i) decoder->Advance(clip->length * i / 10.0, frame);
  decoder->Advance(0, frame);
  return 0;
}
