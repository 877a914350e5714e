// FFmpeg's libraries, opened at the first clip rather than with the game:
// with the codecs they bring in (over a hundred more shared libraries)
// they took about 30 ms before main and some 13 MB of the
// resident memory of every run, though only the classic world plays
// clips. Included after FFmpeg's own headers, by ffmpeg_video.cpp and the loader.
// The browser build links FFmpeg in and uses it as it is.
#pragma once

#include <string>

namespace kudak::detail {

// The FFmpeg calls the video player makes, by their own names.
#define KUDAK_FFMPEG_CALLS(X)                                                                                      \
  X(av_channel_layout_default) X(av_find_best_stream) X(av_frame_alloc) X(av_frame_free) X(av_free) X(av_freep) \
  X(av_get_media_type_string) X(av_log_set_level) X(av_malloc) X(av_packet_alloc) X(av_packet_free)             \
  X(av_packet_unref) X(av_read_frame) X(av_seek_frame) X(av_strerror) X(avcodec_alloc_context3)                 \
  X(avcodec_flush_buffers) X(avcodec_free_context) X(avcodec_open2) X(avcodec_parameters_to_context)            \
  X(avcodec_receive_frame) X(avcodec_send_packet) X(avformat_alloc_context) X(avformat_close_input)             \
  X(avformat_find_stream_info) X(avformat_open_input) X(avio_alloc_context) X(avio_context_free)                \
  X(swr_alloc_set_opts2) X(swr_convert) X(swr_free) X(swr_get_out_samples) X(swr_init) X(sws_freeContext)       \
  X(sws_getCachedContext) X(sws_scale)

struct FfmpegLibrary {
#define KUDAK_FFMPEG_MEMBER(name) decltype(&::name) name = nullptr;
  KUDAK_FFMPEG_CALLS(KUDAK_FFMPEG_MEMBER)
#undef KUDAK_FFMPEG_MEMBER
};

// Opens the libraries once for the process (never closed) and finds every
// call; null, with `error` saying what is missing, when that failed, then
// and on every later try.
const FfmpegLibrary* LoadFfmpeg(std::string& error);
// The calls, once LoadFfmpeg has succeeded.
const FfmpegLibrary& Ffmpeg();

}  // namespace kudak::detail
