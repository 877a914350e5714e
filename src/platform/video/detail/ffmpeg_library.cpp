/*
 * Fills one table of pointers to FFmpeg's functions at run time, which other code then calls
 * through Ffmpeg(). LoadFfmpeg runs Open once; it opens the shared libraries and looks up each
 * name in KUDAK_FFMPEG_CALLS, or takes the linked addresses under Emscripten. LoadFfmpeg has to
 * succeed before Ffmpeg() is of use, as the entries start out null.
 */
#include "platform/video/detail/ffmpeg_video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "platform/video/detail/ffmpeg_library.h"

#if !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

#include <mutex>
#include <string>
#include <vector>

namespace kudak::detail {
namespace {

FfmpegLibrary library;
std::string failure;

#if defined(__EMSCRIPTEN__)
bool Open() {
#define KUDAK_FFMPEG_LINKED(name) library.name = &::name;
  KUDAK_FFMPEG_CALLS(KUDAK_FFMPEG_LINKED)
#undef KUDAK_FFMPEG_LINKED
  return true;
}
#else
// The names the build's headers were made for: another major version
// would not match them.
#define KUDAK_SONAME(lib, major) "lib" lib ".so." AV_STRINGIFY(major)
// Each library comes after those it depends on. With an avutil major of 58 the first name is
// "libavutil.so.58".
constexpr const char* kLibraries[] = {
    KUDAK_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR),       KUDAK_SONAME("swresample", LIBSWRESAMPLE_VERSION_MAJOR),
    KUDAK_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR),     KUDAK_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR),
    KUDAK_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR),
};
#undef KUDAK_SONAME

bool Open() {
  std::vector<void*> handles;
  for (const char* name : kLibraries) {
    // RTLD_NOW makes an unresolved symbol fail here, not at a later call; RTLD_LOCAL keeps the
    // symbols out of the global scope, hence the lookup by handle.
    void* h = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!h) {
      const char* why = ::dlerror();
      failure = std::string("cannot open ") + name + (why ? std::string(" (") + why + ")" : std::string());
      return false;
    }
    handles.push_back(h);
  }
  // Each call from whichever of the libraries has it.
  auto find = [&](const char* name) -> void* {
    for (void* h : handles)
      if (void* f = ::dlsym(h, name)) return f;
    return nullptr;
  };
  bool ok = true;
// `ok` turns false at the first miss, so `failure` keeps that name while the remaining calls are
// still looked up.
#define KUDAK_FFMPEG_FIND(name)                                                             \
  library.name = reinterpret_cast<decltype(library.name)>(find(#name));                     \
  if (!library.name && ok) {                                                                \
    failure = std::string("FFmpeg's libraries have no ") + #name;                           \
    ok = false;                                                                             \
  }
  KUDAK_FFMPEG_CALLS(KUDAK_FFMPEG_FIND)
#undef KUDAK_FFMPEG_FIND
  return ok;
}
#endif

}  // namespace

const FfmpegLibrary* LoadFfmpeg(std::string& error) {
  static std::once_flag once;
  static bool opened = false;
  // Threads arriving together wait here until Open has returned, so `failure` and `library` no
  // longer change once they are read below.
  std::call_once(once, [] { opened = Open(); });
  if (!opened) error = failure;
  return opened ? &library : nullptr;
}

const FfmpegLibrary& Ffmpeg() { return library; }

}  // namespace kudak::detail
