// Downloads that a slow link cuts: the next attempt asks for the rest of
// what arrived, and starts over only when the server's file changed. The
// link is a throttling proxy on loopback; each cut resets its connection.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "local_server.h"
#include "platform/core/world.h"
#include "platform/io/http.h"
#include "throttling_proxy.h"

namespace kudak {
namespace {

using testing::LocalServer;
using testing::StepUntilDone;
using testing::ThrottlingProxy;

Files::Bytes Blob(size_t size, uint32_t seed) {
  Files::Bytes b(size);
  uint32_t x = seed;
  for (auto& c : b) c = static_cast<uint8_t>((x = x * 1103515245 + 12345) >> 24);
  return b;
}

// The pack's size: small by default, so the test stays short; the slow
// run sets 10 MB.
size_t PackBytes() {
  const char* v = std::getenv("KUDAK_RESUME_PACK_BYTES");
  return v ? static_cast<size_t>(std::atoll(v)) : size_t{640} << 10;
}

class DownloadResume : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.running()) << server.Log(); }
  // One attempt: true when the whole file is in place. Every byte the
  // download hands on is kept, as a pack's stream hasher sees them.
  bool Attempt(const ThrottlingProxy& link, double guardSeconds) {
    HttpRequest r = http.GetToFile("http://127.0.0.1:" + std::to_string(link.port()) + "/packs/big.pack", target,
                                   FileCommit::Renamed, [this](const uint8_t* p, size_t n) { fed.insert(fed.end(), p, p + n); },
                                   PartialDownload::Resumed);
    EXPECT_TRUE(StepUntilDone(r, guardSeconds));
    bool ok = !r.failed();
    r.Release();
    return ok;
  }

  LocalServer server;
  World world;
  Http& http = world.System<Http>();
  std::string target = server.dir() + "/stored/big.pack";
  Files::Bytes fed;
};

TEST_F(DownloadResume, APackCutTwiceOnASlowLinkArrivesWholeAndEachByteComesOnce) {
  const size_t size = PackBytes();
  const Files::Bytes pack = Blob(size, 1);
  Files::WriteAtomic(server.packsDir() + "/big.pack", pack);
  const int64_t third = static_cast<int64_t>(size / 3);
  ThrottlingProxy link(server.port(), 64 << 10, {third, 2 * third});
  const double guard = static_cast<double>(size) / (64 << 10) + 30;
  auto start = std::chrono::steady_clock::now();
  int attempts = 0;
  bool whole = false;
  while (!whole && attempts < 5) {
    ++attempts;
    fed.clear();
    whole = Attempt(link, guard);
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%.1f MB over 64 KB/s, cut %d times: %d attempts, %.1f s, %.2f MB through the link\n",
              static_cast<double>(size) / (1 << 20), link.cutsMade(), attempts, seconds,
              static_cast<double>(link.bytesPassed()) / (1 << 20));
  ASSERT_TRUE(whole) << server.Log();
  EXPECT_EQ(link.cutsMade(), 2);
  EXPECT_EQ(attempts, 3);
  EXPECT_TRUE(Files::Read(target) == pack);
  EXPECT_TRUE(fed == pack) << "the bytes handed on are not the file (" << fed.size() << " of " << size << ")";
  EXPECT_FALSE(Files::Exists(target + ".part"));
  EXPECT_FALSE(Files::Exists(target + ".part.tag"));
  // The rest after each cut, not the whole again: answers' heads aside,
  // the link carried the file once.
  EXPECT_LT(link.bytesPassed(), static_cast<int64_t>(size) + 4096);
  EXPECT_NE(server.Log().find("GET /packs/big.pack 206"), std::string::npos) << server.Log();
}

TEST_F(DownloadResume, APackThatChangedOnTheServerIsDownloadedWholeAgain) {
  const Files::Bytes before = Blob(200 << 10, 1), after = Blob(300 << 10, 2);
  Files::WriteAtomic(server.packsDir() + "/big.pack", before);
  {
    ThrottlingProxy link(server.port(), 1 << 20, {100 << 10});
    EXPECT_FALSE(Attempt(link, 20));
  }
  ASSERT_TRUE(Files::Exists(target + ".part")) << "a cut download keeps what arrived";
  EXPECT_GT(Files::Size(target + ".part"), 0);
  Files::WriteAtomic(server.packsDir() + "/big.pack", after);
  fed.clear();
  ThrottlingProxy link(server.port(), 1 << 20);
  ASSERT_TRUE(Attempt(link, 20)) << server.Log();
  EXPECT_TRUE(Files::Read(target) == after);
  EXPECT_TRUE(fed == after);
}

TEST_F(DownloadResume, APartTheServerRefusesIsRemoved) {
  Files::WriteAtomic(server.packsDir() + "/big.pack", Blob(100 << 10, 1));
  {
    ThrottlingProxy link(server.port(), 1 << 20, {50 << 10});
    EXPECT_FALSE(Attempt(link, 20));
  }
  ASSERT_TRUE(Files::Exists(target + ".part"));
  ::unlink((server.packsDir() + "/big.pack").c_str());
  ThrottlingProxy link(server.port(), 1 << 20);
  EXPECT_FALSE(Attempt(link, 20));
  EXPECT_FALSE(Files::Exists(target + ".part"));
  EXPECT_FALSE(Files::Exists(target + ".part.tag"));
}

TEST_F(DownloadResume, WithoutResumingACutDownloadLeavesNothing) {
  Files::WriteAtomic(server.packsDir() + "/big.pack", Blob(100 << 10, 1));
  ThrottlingProxy link(server.port(), 1 << 20, {50 << 10});
  HttpRequest r = http.GetToFile("http://127.0.0.1:" + std::to_string(link.port()) + "/packs/big.pack", target);
  ASSERT_TRUE(StepUntilDone(r));
  EXPECT_TRUE(r.failed());
  r.Release();
  EXPECT_FALSE(Files::Exists(target + ".part"));
}

}  // namespace
}  // namespace kudak
