// Many children playing at once against one address (the balancer): each
// session asks the time, reports a rising score and now and then downloads
// a pack, for a fixed time. A failed request (no answer, or a 5xx) is tried
// again every 100 ms until it succeeds, as the game does; the time from the
// first try to the answer is that request's outage.
//
// Prints the figures, and writes "mobile lastAcknowledged lastSent" for
// every child to the report file, for the caller to hold against the
// database.
// usage: classroom_load PORT SESSIONS SECONDS PACKS_DIR PACK... REPORT_FILE
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "loopback_client.h"

namespace {

using Clock = std::chrono::steady_clock;
using kudak::server::LoopbackConnection;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

enum Kind { kTime, kScore, kPack, kKinds };
const char* const kKindNames[] = {"time", "score", "pack"};
constexpr int kStartSpread = 200;

struct Figures {
  std::vector<double> latencies;  // seconds, answered tries only
  int64_t requests = 0, failedTries = 0, longOutages = 0;
  double longestOutage = 0;
  double longestOutageAt = 0;  // seconds into the run
};

struct Child {
  std::string mobile;
  int64_t acknowledged = -1, sent = -1;
};

struct Run {
  int port = 0;
  double seconds = 0;
  Clock::time_point start;
  std::vector<std::pair<std::string, std::string>> packs;  // name, contents
  std::mutex mutex;
  Figures figures[kKinds];
  std::atomic<int64_t> corruptPacks{0}, gaveUp{0};
  std::map<int, int64_t> failures;  // status of each failed try (0: no answer)
};

class Session {
 public:
  Session(Run& run, Child& child, int index) : run_(run), child_(child), index_(index) {}

  void Play() {
    // Children do not all start in the same millisecond: over two seconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(index_ * 2000 / kStartSpread));
    int64_t score = 0;
    for (int round = 0; Since(run_.start) < run_.seconds; ++round) {
      if (!Ask(kTime, "/servertime.php")) break;
      score += 1 + index_ % 7;
      child_.sent = score;
      std::string report = "/api/scores?mobile=" + child_.mobile + "&name=child" + std::to_string(index_) +
                           "&age=5&city=city" + std::to_string(index_ % 9) + "&score=" + std::to_string(score) +
                           "&application_id=10";
      if (!Ask(kScore, report)) break;
      child_.acknowledged = score;
      if (round % 4 == index_ % 4) {
        const auto& pack = run_.packs[static_cast<size_t>(index_ + round) % run_.packs.size()];
        if (!Ask(kPack, "/packs/" + pack.first, &pack.second)) break;
      }
      // A child's round of play: about two seconds between reports here,
      // far quicker than a real game's, so each back end stays busy.
      std::this_thread::sleep_for(std::chrono::milliseconds(1500 + (index_ * 37 + round * 11) % 1000));
    }
  }

 private:
  // True once answered with 200 (and, for a pack, with its exact bytes);
  // false only when the run ended first.
  bool Ask(Kind kind, const std::string& path, const std::string* expected = nullptr) {
    Clock::time_point first = Clock::now();
    int64_t failed = 0;
    for (;;) {
      if (!connection_ || !connection_->connected()) connection_ = std::make_unique<LoopbackConnection>(run_.port, 10.0);
      Clock::time_point tryStart = Clock::now();
      auto answer = connection_->connected() ? connection_->Request("GET", path) : std::nullopt;
      double latency = Since(tryStart);
      if (!answer || answer->closing) connection_.reset();
      bool ok = answer && answer->status == 200;
      if (ok && expected && answer->body != *expected) {
        ++run_.corruptPacks;
        ok = false;
      }
      if (ok) {
        double outage = failed ? Since(first) : 0;
        std::lock_guard lock(run_.mutex);
        Figures& f = run_.figures[kind];
        f.latencies.push_back(latency);
        ++f.requests;
        f.failedTries += failed;
        if (outage > 0) ++f.longOutages;
        if (outage > f.longestOutage) {
          f.longestOutage = outage;
          f.longestOutageAt = std::chrono::duration<double>(first - run_.start).count();
        }
        return true;
      }
      ++failed;
      {
        std::lock_guard lock(run_.mutex);
        ++run_.failures[answer ? answer->status : 0];
      }
      // The run's end is no reason to leave a report unanswered: it is
      // tried for a few seconds more.
      if (Since(run_.start) > run_.seconds + 15) {
        ++run_.gaveUp;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }

  Run& run_;
  Child& child_;
  int index_;
  std::unique_ptr<LoopbackConnection> connection_;
};

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 7) {
    std::fprintf(stderr, "usage: classroom_load PORT SESSIONS SECONDS PACKS_DIR PACK... REPORT_FILE\n");
    return 2;
  }
  Run run;
  run.port = std::atoi(argv[1]);
  int sessions = std::atoi(argv[2]);
  run.seconds = std::atof(argv[3]);
  std::string packsDir = argv[4];
  for (int i = 5; i < argc - 1; ++i) {
    std::ifstream in(packsDir + "/" + argv[i], std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    if (!in || s.str().empty()) {
      std::fprintf(stderr, "classroom_load: cannot read the pack %s/%s\n", packsDir.c_str(), argv[i]);
      return 2;
    }
    run.packs.emplace_back(argv[i], s.str());
  }
  std::string reportFile = argv[argc - 1];

  std::vector<Child> children(static_cast<size_t>(sessions));
  for (int i = 0; i < sessions; ++i) {
    char mobile[16];
    std::snprintf(mobile, sizeof mobile, "0912%07d", 1000 + i);
    children[static_cast<size_t>(i)].mobile = mobile;
  }
  run.start = Clock::now();
  std::vector<std::thread> threads;
  for (int i = 0; i < sessions; ++i)
    threads.emplace_back([&run, &children, i] { Session(run, children[static_cast<size_t>(i)], i).Play(); });
  for (std::thread& t : threads) t.join();
  double elapsed = Since(run.start);

  std::printf("%d sessions for %.1f s\n", sessions, elapsed);
  std::printf("%-6s %9s %9s %12s %9s %9s %11s\n", "kind", "requests", "per s", "failed tries", "p50 ms", "p99 ms",
              "longest out");
  for (int k = 0; k < kKinds; ++k) {
    const Figures& f = run.figures[k];
    std::printf("%-6s %9lld %9.0f %12lld %9.1f %9.1f %8.2f s at %.1f s\n", kKindNames[k],
                static_cast<long long>(f.requests), static_cast<double>(f.requests) / elapsed,
                static_cast<long long>(f.failedTries), Percentile(f.latencies, 0.5) * 1000,
                Percentile(f.latencies, 0.99) * 1000, f.longestOutage, f.longestOutageAt);
  }
  std::printf("failed tries by status:");
  for (const auto& [status, count] : run.failures) std::printf(" %d: %lld", status, static_cast<long long>(count));
  std::printf("%s\n", run.failures.empty() ? " none" : " (0: no answer)");
  std::printf("packs with wrong bytes: %lld; requests never answered: %lld\n",
              static_cast<long long>(run.corruptPacks.load()), static_cast<long long>(run.gaveUp.load()));
  // For the caller's checks: "outage KIND SECONDS" and "failed-tries KIND N".
  for (int k = 0; k < kKinds; ++k) {
    std::printf("outage %s %.3f\n", kKindNames[k], run.figures[k].longestOutage);
    std::printf("failed-tries %s %lld\n", kKindNames[k], static_cast<long long>(run.figures[k].failedTries));
  }

  std::ofstream out(reportFile);
  for (const Child& c : children) out << c.mobile << ' ' << c.acknowledged << ' ' << c.sent << '\n';
  out.close();
  return out && run.gaveUp == 0 ? 0 : 1;
}
