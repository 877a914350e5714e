// Installs one pack the way the game does: streams it from the pack server
// into a temporary file beside the target through the engine's HTTP client
// (flushed when complete), then checks it as a pack and puts it in place.
//   pack_install URL TARGET
// Prints "download_ms open_ms" on success; exits 1 with the reason logged.
#include <chrono>
#include <cstdio>

#include "platform/io/http.h"
#include "platform/core/log.h"
#include "platform/pack/pack.h"
#include "platform/io/pack_stream.h"
#include "platform/core/world.h"

int main(int argc, char** argv) {
  using namespace kudak;
  using Clock = std::chrono::steady_clock;
  if (argc != 3) {
    std::fprintf(stderr, "usage: pack_install URL TARGET\n");
    return 2;
  }
  Log::SetConsoleLevel(LogLevel::Warning);
  World world;
  Http& http = world.System<Http>();
  auto start = Clock::now();
  // Stored entries are hashed as they arrive, as the pack manager does.
  PackStreamHasher hasher;
  const std::string target = argv[2];
  const std::string temp = Packs::DownloadName(target);
  HttpRequest r = http.GetToFile(argv[1], temp, FileCommit::Flushed,
                                 [&hasher](const uint8_t* p, size_t n) { hasher.Feed(p, n); });
  // The headless loop: a frame whenever the network has something for us.
  while (!r.isDone()) {
    http.Wait(16);
    world.Step();
  }
  if (r.failed()) {
    Log::Error("download failed: " + r.error());
    return 1;
  }
  auto downloaded = Clock::now();
  PackHandle pack = world.System<Packs>().Install(temp, target, &hasher);
  if (!pack) return 1;
  auto opened = Clock::now();
  auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
  std::printf("%.1f %.1f\n", ms(downloaded - start), ms(opened - downloaded));
  return 0;
}
