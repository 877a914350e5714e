/*
 * Keeps a process-wide list of decodes started early, each on its own thread, for PictureJobs to
 * collect. Start adds an entry, Take removes the one that matches, and Drop empties the list.
 * heldMutex guards the list but is never held while waiting for a decode to end.
 */
#include "platform/sdl/detail/pictures_ahead.h"

#include <algorithm>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/log.h"

namespace kudak::detail {
namespace {

struct Ahead {
  std::shared_ptr<const Files::Bytes> bytes;  // the thread's too
  double scale;
  std::future<PictureJobResult> result;
};

std::mutex heldMutex;
std::vector<Ahead>& Held() {
  static std::vector<Ahead> held;  // a future's end waits for its thread
  return held;
}

}  // namespace

void PicturesAhead::Start(Files::Bytes bytes, double scale) {
  std::lock_guard lock(heldMutex);
  auto shared = std::make_shared<const Files::Bytes>(std::move(bytes));
  try {
    // The async policy forces a thread at once; the default one could put the decode off until
    // Take asks for it.
    Held().push_back({shared, scale, std::async(std::launch::async, [shared, scale] { return PictureJobs::Decode(*shared, scale); })});
  } catch (const std::system_error& e) {  // no thread to be had: the painter decodes it when drawn
    Log::WarningOnce(std::string("cannot decode pictures ahead: ") + e.what());
  }
}

std::optional<PictureJobResult> PicturesAhead::Take(const Files::Bytes& bytes, double scale) {
  std::future<PictureJobResult> result;
  {
    std::lock_guard lock(heldMutex);
    auto& held = Held();
    // The scale is compared first, which spares comparing whole files when it differs.
    auto it = std::find_if(held.begin(), held.end(), [&](const Ahead& a) { return a.scale == scale && *a.bytes == bytes; });
    if (it == held.end()) return std::nullopt;
    result = std::move(it->result);
    held.erase(it);
  }
  // Waits for a decode under way, outside the lock so that other calls can go on.
  return result.get();
}

void PicturesAhead::Drop() {
  // Declared outside the locked block, so the futures are destroyed, and their threads waited for,
  // after the mutex is released.
  std::vector<Ahead> dropped;
  {
    std::lock_guard lock(heldMutex);
    dropped = std::exchange(Held(), {});
  }
}

size_t PicturesAhead::held() {
  std::lock_guard lock(heldMutex);
  return Held().size();
}

}  // namespace kudak::detail
