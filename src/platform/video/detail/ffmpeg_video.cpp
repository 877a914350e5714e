/*
 * Decodes clips held in memory with FFmpeg, for a one-time probe and for playback, on the same
 * helpers. MemoryInput feeds the bytes to a Demuxer, a Decoder takes one of its streams, and
 * DecodeNext pulls frames through the pair. ProbeVideo measures the clip and turns its sound into
 * a WAV; FfmpegFrameDecoder stays open and converts pictures to RGBA as they come due. LoadFfmpeg
 * must have succeeded before the helpers are used, since they call through its table.
 */
#include "platform/video/detail/ffmpeg_video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "platform/video/detail/ffmpeg_library.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/video/video_backend.h"

namespace kudak::detail {
namespace {

// FFmpeg would print its own complaints about a damaged clip to stderr;
// the player logs one line of its own instead.
void QuietFfmpeg() {
  static std::once_flag once;
  // The log level is global to FFmpeg, so setting it once covers every clip.
  std::call_once(once, [] { Ffmpeg().av_log_set_level(AV_LOG_QUIET); });
}

std::string AvError(int code) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  Ffmpeg().av_strerror(code, buf, sizeof buf);
  return buf;
}

// A clip in memory as FFmpeg's input, with seeking (some containers keep
// their index at the end).
struct MemoryInput {
  Files::Bytes bytes;
  // Stays between 0 and bytes.size(): Read advances by what it copied and Seek refuses targets
  // outside, so `left` cannot wrap around.
  size_t pos = 0;

  static int Read(void* opaque, uint8_t* buf, int size) {
    auto* m = static_cast<MemoryInput*>(opaque);
    size_t left = m->bytes.size() - m->pos;
    if (left == 0) return AVERROR_EOF;
    size_t n = std::min(left, static_cast<size_t>(size));
    std::memcpy(buf, m->bytes.data() + m->pos, n);
    m->pos += n;
    return static_cast<int>(n);
  }
  static int64_t Seek(void* opaque, int64_t offset, int whence) {
    auto* m = static_cast<MemoryInput*>(opaque);
    int64_t size = static_cast<int64_t>(m->bytes.size());
    // A question about the size, not a move: `pos` stays where it is.
    if (whence & AVSEEK_SIZE) return size;
    whence &= ~AVSEEK_FORCE;
    // With 1000 bytes, SEEK_END and -100 lead to 900. A target of exactly 1000 is accepted, and
    // the next Read reports the end.
    int64_t base = whence == SEEK_CUR ? static_cast<int64_t>(m->pos) : whence == SEEK_END ? size : 0;
    int64_t to = base + offset;
    if (to < 0 || to > size) return -1;
    m->pos = static_cast<size_t>(to);
    return to;
  }
};

// An open container over memory and one decoder per stream asked for.
struct Demuxer {
  // The I/O context holds a pointer to this member, so a Demuxer must stay at one address once
  // opened.
  MemoryInput input;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;

  ~Demuxer() {
    // The container goes first because it reads through `io`. The buffer is freed through
    // io->buffer, as FFmpeg may have replaced the one Open allocated.
    if (format) Ffmpeg().avformat_close_input(&format);
    if (io) {
      Ffmpeg().av_freep(&io->buffer);
      Ffmpeg().avio_context_free(&io);
    }
  }

  bool Open(Files::Bytes bytes, std::string& error) {
    QuietFfmpeg();
    input.bytes = std::move(bytes);
    constexpr int kBuffer = 1 << 14;
    auto* buffer = static_cast<unsigned char*>(Ffmpeg().av_malloc(kBuffer));
    if (!buffer) return (error = "out of memory", false);
    io = Ffmpeg().avio_alloc_context(buffer, kBuffer, 0, &input, &MemoryInput::Read, nullptr, &MemoryInput::Seek);
    if (!io) {
      // No context has taken the buffer over yet, so the destructor would not find it.
      Ffmpeg().av_free(buffer);
      return (error = "out of memory", false);
    }
    format = Ffmpeg().avformat_alloc_context();
    if (!format) return (error = "out of memory", false);
    format->pb = io;
    // Marks `pb` as the caller's: closing the container leaves `io` to the destructor.
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (int rc = Ffmpeg().avformat_open_input(&format, nullptr, nullptr, nullptr); rc < 0) {
      format = nullptr;  // freed by the failed open
      return (error = "not a video container (" + AvError(rc) + ")", false);
    }
    // Some containers have headers that say too little about their streams; this reads packets
    // ahead to fill in the rest.
    if (int rc = Ffmpeg().avformat_find_stream_info(format, nullptr); rc < 0)
      return (error = "unreadable streams (" + AvError(rc) + ")", false);
    return true;
  }
};

struct Decoder {
  AVCodecContext* context = nullptr;
  int stream = -1;
  // Also runs after a failed Open; a null context is accepted.
  ~Decoder() { Ffmpeg().avcodec_free_context(&context); }

  bool Open(AVFormatContext* format, AVMediaType type, std::string& error) {
    const AVCodec* codec = nullptr;
    // The two -1 leave the choice to FFmpeg: no particular stream wanted, and none it should
    // belong with.
    stream = Ffmpeg().av_find_best_stream(format, type, -1, -1, &codec, 0);
    if (stream < 0 || !codec) return (error = std::string("no decodable ") + Ffmpeg().av_get_media_type_string(type) + " stream", false);
    context = Ffmpeg().avcodec_alloc_context3(codec);
    // The stream's parameters have to be in the context before the decoder opens, since it sets
    // itself up from them.
    if (!context || Ffmpeg().avcodec_parameters_to_context(context, format->streams[stream]->codecpar) < 0 ||
        Ffmpeg().avcodec_open2(context, codec, nullptr) < 0)
      return (error = std::string("cannot open the ") + codec->name + " decoder", false);
    return true;
  }
};

struct Packet {
  AVPacket* p = Ffmpeg().av_packet_alloc();
  ~Packet() { Ffmpeg().av_packet_free(&p); }
};
struct Frame {
  AVFrame* f = Ffmpeg().av_frame_alloc();
  ~Frame() { Ffmpeg().av_frame_free(&f); }
};

// The next decoded frame of `dec`'s stream into `frame`; false at the end
// or at the first damaged packet the decoder refuses.
bool DecodeNext(AVFormatContext* format, Decoder& dec, AVPacket* packet, AVFrame* frame, bool& flushed) {
  // Receives before it feeds, because one packet may yield no frame or several. A packet is read
  // only when the decoder answers EAGAIN, that is, asks for more input.
  for (;;) {
    int rc = Ffmpeg().avcodec_receive_frame(dec.context, frame);
    if (rc == 0) return true;
    if (rc != AVERROR(EAGAIN) || flushed) return false;
    rc = Ffmpeg().av_read_frame(format, packet);
    if (rc < 0) {
      flushed = true;
      // A null packet announces the end of input, and the decoder then gives out the frames it was
      // still holding back. `flushed` keeps the loop from reading or announcing again.
      Ffmpeg().avcodec_send_packet(dec.context, nullptr);
      continue;
    }
    if (packet->stream_index == dec.stream) {
      int sent = Ffmpeg().avcodec_send_packet(dec.context, packet);
      if (sent < 0 && sent != AVERROR(EAGAIN)) {
        Ffmpeg().av_packet_unref(packet);
        return false;
      }
    }
    // Packets of other streams come here unsent; each one's data is let go before the next read.
    Ffmpeg().av_packet_unref(packet);
  }
}

void PutLe16(Files::Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void PutLe32(Files::Bytes& b, uint32_t v) {
  // Lowest byte first: 44100 (0xAC44) is stored as 44 AC 00 00.
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Writes a 44-byte header, then the samples as they lie in memory. One second of stereo at 48000
// Hz is 96000 samples: `data` is 192000, the RIFF size 192036, the byte rate 192000 and the frame
// size 4.
Files::Bytes Wav(const std::vector<int16_t>& samples, int rate, int channels) {
  Files::Bytes b;
  uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  b.reserve(44 + static_cast<size_t>(data));  // the header and the samples, in one block
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  PutLe32(b, 36 + data);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLe32(b, 16);
  PutLe16(b, 1);
  PutLe16(b, static_cast<uint16_t>(channels));
  PutLe32(b, static_cast<uint32_t>(rate));
  PutLe32(b, static_cast<uint32_t>(rate * channels * 2));
  PutLe16(b, static_cast<uint16_t>(channels * 2));
  PutLe16(b, 16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  PutLe32(b, data);
  const auto* raw = reinterpret_cast<const uint8_t*>(samples.data());
  b.insert(b.end(), raw, raw + data);
  return b;
}

// The whole sound track, resampled to interleaved 16-bit at its own rate,
// mono or stereo. Empty when there is none or it does not decode.
Files::Bytes DecodeSound(AVFormatContext* format) {
  Decoder dec;
  std::string ignored;
  if (!dec.Open(format, AVMEDIA_TYPE_AUDIO, ignored)) return {};
  AVCodecContext* c = dec.context;
  // A track with six channels is mixed down to two; one with a single channel stays mono.
  int channels = std::clamp(c->ch_layout.nb_channels, 1, 2);
  AVChannelLayout outLayout;
  Ffmpeg().av_channel_layout_default(&outLayout, channels);
  SwrContext* swr = nullptr;
  if (Ffmpeg().swr_alloc_set_opts2(&swr, &outLayout, AV_SAMPLE_FMT_S16, c->sample_rate, &c->ch_layout, c->sample_fmt,
                          c->sample_rate, 0, nullptr) < 0 ||
      Ffmpeg().swr_init(swr) < 0) {
    // Covers both failures, as swr_free accepts a context that was never allocated.
    Ffmpeg().swr_free(&swr);
    return {};
  }
  std::vector<int16_t> samples;
  Packet packet;
  Frame frame;
  bool flushed = false;
  const int inChannels = c->ch_layout.nb_channels;
  const int inFormat = c->sample_fmt;
  while (DecodeNext(format, dec, packet.p, frame.f, flushed)) {
    // A damaged stream may change its layout midway; the resampler would
    // read planes the frame does not have.
    if (frame.f->ch_layout.nb_channels != inChannels || frame.f->format != inFormat) continue;
    // An upper bound per channel, so the vector grows to it and is then cut to what really came
    // out. In stereo, room for 1056 adds 2112 entries, and 1024 converted leave 2048 of them.
    int room = Ffmpeg().swr_get_out_samples(swr, frame.f->nb_samples);
    if (room <= 0) continue;
    size_t at = samples.size();
    samples.resize(at + static_cast<size_t>(room) * channels);
    // Taken after the resize, which may move the samples.
    auto* out = reinterpret_cast<uint8_t*>(samples.data() + at);
    int got = Ffmpeg().swr_convert(swr, &out, room, const_cast<const uint8_t**>(frame.f->extended_data), frame.f->nb_samples);
    samples.resize(at + static_cast<size_t>(std::max(got, 0)) * channels);
  }
  Ffmpeg().swr_free(&swr);
  if (samples.empty() || c->sample_rate <= 0) return {};
  return Wav(samples, c->sample_rate, channels);
}

}  // namespace

VideoProbe ProbeVideo(const Files::Bytes& bytes) {
  VideoProbe probe;
  // Before anything that calls FFmpeg, in its destructor too.
  if (!LoadFfmpeg(probe.error)) return probe;
  Demuxer demux;
  if (!demux.Open(bytes, probe.error)) return probe;
  Decoder video;
  if (!video.Open(demux.format, AVMEDIA_TYPE_VIDEO, probe.error)) return probe;
  AVStream* s = demux.format->streams[video.stream];
  probe.width = video.context->width;
  probe.height = video.context->height;
  // The average rate is preferred, with the stream's base rate as the fallback; 30000/1001 becomes
  // about 29.97.
  AVRational rate = s->avg_frame_rate.num > 0 ? s->avg_frame_rate : s->r_frame_rate;
  probe.frameRate = rate.num > 0 && rate.den > 0 ? static_cast<float>(av_q2d(rate)) : 0;
  // The container counts in units of AV_TIME_BASE, so 2500000 is 2.5 seconds. The stream counts in
  // its own time base: 90000 ticks of 1/30000 are 3 seconds.
  double length = demux.format->duration > 0 ? static_cast<double>(demux.format->duration) / AV_TIME_BASE
                  : s->duration > 0          ? static_cast<double>(s->duration) * av_q2d(s->time_base)
                                             : 0;
  // Written as a negation so that NaN is refused too.
  if (!(length > 0) || !std::isfinite(length)) return (probe.error = "no length", probe);
  if (probe.width <= 0 || probe.height <= 0 || probe.width > 8192 || probe.height > 8192)
    return (probe.error = "no usable picture size", probe);
  {
    Packet packet;
    Frame frame;
    bool flushed = false;
    if (!DecodeNext(demux.format, video, packet.p, frame.f, flushed))
      return (probe.error = "its first picture does not decode", probe);
  }
  probe.length = static_cast<float>(length);
  // Decoding the first picture has moved the container on, so the sound needs a seek back to the
  // start. If that fails, `wav` stays empty and the probe still succeeds.
  if (Ffmpeg().av_seek_frame(demux.format, -1, 0, AVSEEK_FLAG_BACKWARD) >= 0) probe.wav = DecodeSound(demux.format);
  probe.ok = true;
  return probe;
}

// The state of one open clip. It may be built only after LoadFfmpeg, because Packet and Frame
// allocate through the table as members.
struct FfmpegFrameDecoder::Impl {
  Demuxer demux;
  Decoder video;
  Packet packet;
  Frame frame;
  SwsContext* scale = nullptr;
  std::vector<uint8_t> padded;  // the converter's output, copied out row by row
  double timeBase = 0;
  bool pending = false;  // `frame` holds a picture not yet due
  bool shownAny = false;
  bool flushed = false;
  double shownAt = -1;

  ~Impl() { Ffmpeg().sws_freeContext(scale); }

  double Seconds(const AVFrame* f) const {
    // A picture without any timestamp is placed a millisecond after the last one shown, 2.001
    // after 2.0, so time still moves forward.
    int64_t pts = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
    return pts == AV_NOPTS_VALUE ? shownAt + 1e-3 : static_cast<double>(pts) * timeBase;
  }

  void Rewind() {
    Ffmpeg().av_seek_frame(demux.format, video.stream, 0, AVSEEK_FLAG_BACKWARD);
    // Without the flush the decoder could still give out frames from before the seek, and once
    // drained it would take no more packets.
    Ffmpeg().avcodec_flush_buffers(video.context);
    pending = shownAny = flushed = false;
    shownAt = -1;
  }

  bool Convert(VideoFrame& out) {
    const AVFrame* f = frame.f;
    // Reuses the converter while size and format stay the same, and replaces it when the stream
    // changes them midway.
    scale = Ffmpeg().sws_getCachedContext(scale, f->width, f->height, static_cast<AVPixelFormat>(f->format), f->width, f->height,
                                 AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scale) return false;
    // The converters store whole vectors: rows aligned and padded, and a
    // spare row, so no line ends short of what they write.
    const int stride = FFALIGN(f->width * 4, 64) + 64;
    // A picture of 100 by 100 has rows of 400 bytes, aligned to 448 and padded to a stride of 512,
    // in 101 rows.
    padded.resize(static_cast<size_t>(stride) * (f->height + 1));
    uint8_t* dst[4] = {padded.data(), nullptr, nullptr, nullptr};
    int lines[4] = {stride, 0, 0, 0};
    if (Ffmpeg().sws_scale(scale, f->data, f->linesize, 0, f->height, dst, lines) != f->height) return false;
    out.width = f->width;
    out.height = f->height;
    const size_t row = static_cast<size_t>(f->width) * 4;
    out.rgba.resize(row * f->height);
    for (int y = 0; y < f->height; ++y) std::memcpy(out.rgba.data() + row * y, padded.data() + static_cast<size_t>(stride) * y, row);
    // Reached only with the whole picture in place; a failed conversion leaves `out` and its
    // serial as they were.
    ++out.serial;
    return true;
  }
};

FfmpegFrameDecoder::FfmpegFrameDecoder() : impl_(std::make_unique<Impl>()) {}
FfmpegFrameDecoder::~FfmpegFrameDecoder() = default;

std::unique_ptr<FfmpegFrameDecoder> FfmpegFrameDecoder::Open(Files::Bytes bytes, std::string& error) {
  if (!LoadFfmpeg(error)) return nullptr;
  // The constructor is private, which rules out make_unique here.
  std::unique_ptr<FfmpegFrameDecoder> d(new FfmpegFrameDecoder());
  Impl& m = *d->impl_;
  if (!m.demux.Open(std::move(bytes), error) || !m.video.Open(m.demux.format, AVMEDIA_TYPE_VIDEO, error)) return nullptr;
  m.timeBase = av_q2d(m.demux.format->streams[m.video.stream]->time_base);
  return d;
}

bool FfmpegFrameDecoder::Advance(double seconds, VideoFrame& out) {
  Impl& m = *impl_;
  if (m.shownAny && seconds < m.shownAt) m.Rewind();
  bool changed = false;
  for (;;) {
    if (!m.pending) {
      if (!DecodeNext(m.demux.format, m.video, m.packet.p, m.frame.f, m.flushed)) break;
      m.pending = true;
    }
    double at = m.Seconds(m.frame.f);
    // The first picture after opening or rewinding is shown whatever its time, so a clip whose
    // timestamps start late is not blank.
    if (m.shownAny && at > seconds) break;  // not due yet: kept for a later frame
    m.pending = false;
    m.shownAt = at;
    m.shownAny = true;
    // Convert stands on the left so that it runs even when `changed` is already true.
    changed = m.Convert(out) || changed;
  }
  return changed;
}

}  // namespace kudak::detail
