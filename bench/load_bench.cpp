// Load on kudak-server: N kept-open connections, each asking one endpoint
// as fast as it is answered, for a bounded time and count. Prints one
// bench/run row per endpoint and connection count: requests per second,
// the 99th percentile of the answer time, and errors. 127.0.0.1 only.
//   load_bench PORT PACK_PATH [SECONDS_PER_ROW]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "loopback_client.h"

namespace {

using Clock = std::chrono::steady_clock;
using kudak::server::LoopbackConnection;

// Failed requests count too. At 200 connections the cap bounds a row to 40 million latencies, 320
// MB of doubles before merging.
constexpr int kMaxRequestsPerConnection = 200000;

struct Endpoint {
  const char* name;
  bool goal;  // the goal row: p99 <= 20 ms at 50 connections
  std::string (*path)(int connection, int request, const std::string& pack);
};

std::string TimePath(int, int, const std::string&) { return "/servertime.php"; }
std::string PackPath(int, int, const std::string& pack) { return pack; }
// Each connection is its own child, reporting a rising score.
std::string ScorePath(int connection, int request, const std::string&) {
  // Four fixed digits plus seven padded ones make 11 characters and the terminator, so 16 bytes
  // suffice; connection 49 gives 09120000049.
  char mobile[16];
  std::snprintf(mobile, sizeof mobile, "0912%07d", connection);
  // The request number is the score, so it rises within a row but starts again at 0 in the next
  // row, under the same mobile numbers.
  return std::string("/api/scores?mobile=") + mobile + "&name=%D8%B3%D8%A7%D8%B1%D8%A7&age=5&city=%D8%AA%D9%87%D8%B1%D8%A7%D9%86&score=" +
         std::to_string(request) + "&application_id=10";
}

// Serves both as one thread's tally and as the row's total; only the total has its seconds filled
// in.
struct Result {
  std::vector<double> latencies;  // seconds
  int errors = 0;
  double seconds = 0;
};

Result Run(int port, const Endpoint& e, int connections, double seconds, const std::string& pack) {
  // Sized in full before any thread starts, so the references taken below stay valid, and each
  // thread writes only its own element without a lock.
  std::vector<Result> perConnection(static_cast<size_t>(connections));
  std::atomic<bool> go{false};
  Clock::time_point end;  // set before `go`, read after it
  std::vector<std::thread> threads;
  for (int c = 0; c < connections; ++c) {
    threads.emplace_back([&, c] {
      Result& r = perConnection[static_cast<size_t>(c)];
      auto connection = std::make_unique<LoopbackConnection>(port, 5);
      while (!go) std::this_thread::yield();
      // The deadline is checked only between requests, so one already under way finishes past it.
      for (int i = 0; i < kMaxRequestsPerConnection && Clock::now() < end; ++i) {
        // Reconnecting comes before the clock is read, so its cost lowers the request rate but is
        // not in the latency.
        if (!connection->connected()) connection = std::make_unique<LoopbackConnection>(port, 5);
        auto start = Clock::now();
        auto answer = connection->Request("GET", e.path(c, i, pack));
        // An error leaves no latency behind, so the percentile covers only requests answered with
        // 200.
        if (!answer || answer->status != 200) {
          ++r.errors;
          continue;
        }
        r.latencies.push_back(std::chrono::duration<double>(Clock::now() - start).count());
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // every connection made
  auto started = Clock::now();
  end = started + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  // This atomic store publishes the deadline: a thread that sees it true also sees the final value
  // of end. Swapping the two lines would be a data race.
  go = true;
  for (auto& t : threads) t.join();
  Result all;
  // Measured after the joins, so the rate also accounts for requests that overran the deadline.
  all.seconds = std::chrono::duration<double>(Clock::now() - started).count();
  for (Result& r : perConnection) {
    all.latencies.insert(all.latencies.end(), r.latencies.begin(), r.latencies.end());
    all.errors += r.errors;
  }
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: load_bench PORT PACK_PATH [SECONDS_PER_ROW]\n");
    return 2;
  }
  int port = std::atoi(argv[1]);
  std::string pack = argv[2];
  // Clamped to 0.2 to 30 s; text that is not a number reads as 0 and becomes 0.2.
  double seconds = argc > 3 ? std::min(30.0, std::max(0.2, std::atof(argv[3]))) : 2.0;
  const Endpoint endpoints[] = {{"time", true, TimePath}, {"score", true, ScorePath}, {"pack", false, PackPath}};
  bool met = true;
  for (const Endpoint& e : endpoints) {
    for (int connections : {1, 10, 50, 200}) {
      Result r = Run(port, e, connections, seconds, pack);
      std::sort(r.latencies.begin(), r.latencies.end());
      // Relies on the sort above: 1000 latencies pick index 990, while 50 pick index 49, the
      // slowest.
      double p99 = r.latencies.empty() ? 0 : r.latencies[std::min(r.latencies.size() - 1, r.latencies.size() * 99 / 100)];
      bool goalRow = e.goal && connections == 50;
      // An error in any row fails the whole run, but slowness does so only in the goal rows; the
      // result becomes the exit status.
      if (r.errors > 0 || (goalRow && p99 > 0.020)) met = false;
      char label[64], figures[96];
      std::snprintf(label, sizeof label, "load: %s, %d connection%s", e.name, connections, connections == 1 ? "" : "s");
      std::snprintf(figures, sizeof figures, "%.0f req/s, p99 %.2f ms, %d errors",
                    static_cast<double>(r.latencies.size()) / r.seconds, p99 * 1000, r.errors);
      std::printf("%-34s | %-52s | %s\n", label, figures, goalRow ? "p99 <= 20 ms, 0 errors" : "0 errors");
      std::fflush(stdout);
    }
  }
  return met ? 0 : 1;
}
