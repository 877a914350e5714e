// Large pictures decoded away from the main loop: one worker thread, made
// at the first job, takes PNG bytes and gives back the rows at the wanted
// scale with their outline (alpha_hull.h), for the painter to upload a
// slice a frame. The worker sees only its jobs' own bytes; results are
// taken on the main loop. Destroying it waits for the job under way and
// drops the rest.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/math.h"
#include "platform/io/files.h"
#include "platform/sdl/picture_decoder.h"

namespace kudak::detail {

struct PictureJobResult {
  uint64_t id = 0;
  std::string key;
  PictureInfo info;
  int width = 0, height = 0;     // as decoded (shrunk when asked)
  std::vector<uint32_t> pixels;  // ARGB8888, rows top to bottom
  std::vector<Vec2> outline;
  bool invisible = false;
};

class PictureJobs {
 public:
  PictureJobs() = default;
  ~PictureJobs();
  PictureJobs(const PictureJobs&) = delete;
  PictureJobs& operator=(const PictureJobs&) = delete;

  void Submit(uint64_t id, std::string key, Files::Bytes bytes, double scale);
  std::vector<PictureJobResult> TakeFinished();
  size_t unfinished() const;  // submitted and not yet taken
  // Blocks until every submitted job has finished (screenshots).
  void WaitAll();
  // What a job gives for `bytes` at `scale` (its id and key left empty).
  static PictureJobResult Decode(const Files::Bytes& bytes, double scale);

 private:
  struct Job {
    uint64_t id;
    std::string key;
    Files::Bytes bytes;
    double scale;
  };
  void Work();

  mutable std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::deque<Job> queue_;
  std::vector<PictureJobResult> finished_;
  size_t unfinished_ = 0;
  bool stop_ = false;
  std::thread worker_;
};

}  // namespace kudak::detail
