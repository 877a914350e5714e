// Pictures decoded before the painter asks for them: the first scene's
// large pictures start decoding while the window and the GL come up (a
// good part of the time to the first frame), each on a thread of its own.
// The painter's worker takes a decode of the very same bytes at the very
// same scale instead of decoding again, waiting for it if it is under way;
// whatever it does not take is dropped when the first scene is left.
#pragma once

#include <optional>

#include "platform/io/files.h"
#include "platform/sdl/detail/picture_jobs.h"

namespace kudak::detail {

class PicturesAhead {
 public:
  static void Start(Files::Bytes bytes, double scale);
  // The decode of `bytes` at `scale`, once whole; nullopt when none was started.
  static std::optional<PictureJobResult> Take(const Files::Bytes& bytes, double scale);
  static void Drop();  // waits for those under way
  static size_t held();  // started and not taken nor dropped
};

}  // namespace kudak::detail
