/*
 * Decodes pictures on one worker thread and hands the results back in batches. A job goes from
 * Submit through queue_ to Work, and its result waits in finished_ until TakeFinished. mutex_
 * guards both containers, the count and the stop flag, while the decoding itself runs unlocked.
 */
#include "platform/sdl/detail/picture_jobs.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/sdl/detail/alpha_hull.h"
#include "platform/sdl/detail/pictures_ahead.h"

namespace kudak::detail {

PictureJobs::~PictureJobs() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, so the worker cannot miss it between testing its condition and going to
    // sleep.
    stop_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void PictureJobs::Submit(uint64_t id, std::string key, Files::Bytes bytes, double scale) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back({id, std::move(key), std::move(bytes), scale});
    // Counts a job from here until its result is taken, whether it is queued, being decoded or
    // finished.
    ++unfinished_;
    if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
  }
  wake_.notify_one();
}

std::vector<PictureJobResult> PictureJobs::TakeFinished() {
  std::lock_guard lock(mutex_);
  unfinished_ -= finished_.size();
  return std::exchange(finished_, {});
}

size_t PictureJobs::unfinished() const {
  std::lock_guard lock(mutex_);
  return unfinished_;
}

void PictureJobs::WaitAll() {
  std::unique_lock lock(mutex_);
  // An empty queue is not enough, because the job being decoded is in neither container: with
  // three submitted and two finished, 2 != 3 keeps the wait going.
  done_.wait(lock, [this] { return queue_.empty() && finished_.size() == unfinished_; });
}

PictureJobResult PictureJobs::Decode(const Files::Bytes& bytes, double scale) {
  PictureJobResult r;
  std::optional<AlphaHull> hull;
  PictureSink sink;
  sink.begin = [&](int w, int h) {
    r.width = w;
    r.height = h;
    r.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    // The hull needs the decoded size, which is known only once the sink begins.
    hull.emplace(w, h);
    return true;
  };
  sink.row = [&](int y, const uint32_t* row) {
    hull->AddRow(y, row);
    std::copy(row, row + r.width, r.pixels.begin() + static_cast<long>(y) * r.width);
  };
  r.info = DecodePictureRows(bytes, [scale](int, int) { return scale; }, sink);
  if (r.info.ok && !r.info.opaque) {
    r.invisible = !hull->anyVisible();
    r.outline = hull->Outline();
  }
  // A failed decode may have filled some rows; they are dropped, but the result is still
  // delivered, so the count stays right.
  if (!r.info.ok) r.pixels.clear();
  return r;
}

void PictureJobs::Work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      // Stopping comes before any queued jobs, which are left undone.
      if (stop_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    // The first scene's pictures may be decoded already (pictures_ahead.h).
    std::optional<PictureJobResult> ahead = PicturesAhead::Take(job.bytes, job.scale);
    PictureJobResult r = ahead ? std::move(*ahead) : Decode(job.bytes, job.scale);
    r.id = job.id;
    r.key = std::move(job.key);
    {
      std::lock_guard lock(mutex_);
      finished_.push_back(std::move(r));
    }
    done_.notify_all();
  }
}

}  // namespace kudak::detail
