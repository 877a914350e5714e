// What the server refuses rather than serve badly: many or overlapping
// ranges (each a pass over a pack), a body length given twice (read one way
// here and another by a proxy in front), the rest of a connection after a
// bad request, and a listen queue too short for a classroom.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "local_server.h"
#include "loopback_client.h"

namespace kudak {
namespace {

using server::LoopbackConnection;
using testing::LocalServer;

std::string Letters(int n) {
  std::string data;
  for (int i = 0; i < n; ++i) data += static_cast<char>('a' + i % 26);
  return data;
}

std::string Header(const std::string& head, const std::string& name) {
  size_t at = head.find("\r\n" + name + ": ");
  if (at == std::string::npos) return {};
  at += name.size() + 4;
  return head.substr(at, head.find("\r\n", at) - at);
}

class HttpHygiene : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.running()) << server.Log();
    Files::WriteAtomic(server.packsDir() + "/letters.pack", Letters(1000));
  }
  std::string Raw(const std::string& request) { return testing::RawExchange(server.port(), request); }
  LocalServer server{{"{}", {}}};
};

struct RangeCase {
  const char* name;
  std::string path, range;
  int status;
};

TEST_F(HttpHygiene, RefusesManyOrOverlappingRangesWith416) {
  std::string many;
  for (int i = 0; i < 500; ++i) many += std::string(i ? "," : "") + "0-";
  const RangeCase cases[] = {
      {"one range", "/packs/letters.pack", "bytes=0-9", 206},
      {"two apart", "/packs/letters.pack", "bytes=0-9,20-29", 206},
      {"two overlapping", "/packs/letters.pack", "bytes=0-9,5-20", 416},
      {"the same range twice", "/packs/letters.pack", "bytes=0-99,0-99", 416},
      {"a suffix over a range", "/packs/letters.pack", "bytes=990-999,-20", 416},
      {"an open range over a range", "/packs/letters.pack", "bytes=500-,600-700", 416},
      {"five ranges", "/packs/letters.pack", "bytes=0-1,2-3,4-5,6-7,8-9", 416},
      {"the whole file 500 times", "/packs/letters.pack", "bytes=" + many, 416},
      {"overlapping on a text answer", "/servertime.php", "bytes=0-3,0-3", 416},
      {"one range of a text answer", "/servertime.php", "bytes=0-3", 206},
  };
  for (const RangeCase& c : cases) {
    std::string answer =
        Raw("GET " + c.path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\nRange: " + c.range + "\r\n\r\n");
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 " + std::to_string(c.status))) << c.name << ":\n" << answer.substr(0, 300);
    if (c.status == 416) {
      EXPECT_LT(answer.size(), 1000u) << c.name;
    }
  }
}

// A range asked in fixed steps ends past the pack: it is the pack's rest,
// said as such, not a promise of bytes that are not there.
TEST_F(HttpHygiene, ARangePastTheEndIsTheRestOfThePack) {
  LoopbackConnection c(server.port(), 5);
  for (const char* path : {"/packs/letters.pack"}) {
    auto whole = c.Request("GET", path);
    ASSERT_TRUE(whole) << path;
    const size_t size = whole->body.size();
    ASSERT_GT(size, 4u) << path;
    const std::string from = std::to_string(size - 4);
    auto rest = c.Request("GET", path, "Range: bytes=" + from + "-" + std::to_string(size + 1000) + "\r\n");
    ASSERT_TRUE(rest) << path;
    EXPECT_EQ(rest->status, 206) << path;
    EXPECT_EQ(Header(rest->head, "Content-Range"), "bytes " + from + "-" + std::to_string(size - 1) + "/" + std::to_string(size)) << path;
    EXPECT_EQ(rest->body, whole->body.substr(size - 4)) << path;
  }
}

TEST_F(HttpHygiene, APackResumesOnlyFromTheFileItsTagNames) {
  LoopbackConnection c(server.port(), 5);
  auto whole = c.Request("GET", "/packs/letters.pack");
  ASSERT_TRUE(whole);
  std::string tag = Header(whole->head, "ETag");
  ASSERT_FALSE(tag.empty()) << whole->head;
  auto rest = c.Request("GET", "/packs/letters.pack", "Range: bytes=990-\r\nIf-Range: " + tag + "\r\n");
  ASSERT_TRUE(rest);
  EXPECT_EQ(rest->status, 206);
  EXPECT_EQ(rest->body, Letters(1000).substr(990));

  // The file changed: the whole new one, whatever the range asked.
  Files::WriteAtomic(server.packsDir() + "/letters.pack", Letters(1200));
  auto changed = c.Request("GET", "/packs/letters.pack", "Range: bytes=990-\r\nIf-Range: " + tag + "\r\n");
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->status, 200);
  EXPECT_EQ(changed->body, Letters(1200));
  EXPECT_NE(Header(changed->head, "ETag"), tag);
}

TEST_F(HttpHygiene, ABadRequestEndsItsConnection) {
  // What follows a request line the server cannot read is not a request.
  for (const char* bad : {"GARBAGE\r\n\r\n", "GET /probe\r\n\r\n", "GET /probe HTTP/2.5\r\n\r\n"}) {
    LoopbackConnection c(server.port(), 5);
    ASSERT_TRUE(c.Send(std::string(bad) + "GET /probe HTTP/1.1\r\nHost: x\r\n\r\n"));
    auto first = c.Read();
    ASSERT_TRUE(first) << bad;
    EXPECT_EQ(first->status, 400) << bad;
    EXPECT_TRUE(c.ClosedByServer(3)) << bad << ": the connection stayed open after a 400";
  }
}

TEST_F(HttpHygiene, RefusesABodyLengthGivenTwice) {
  const char* twice[] = {"Content-Length: 0\r\nContent-Length: 5\r\n", "Content-Length: 0\r\nContent-Length: 0\r\n",
                         "Content-Length: 0, 5\r\n", "Content-Length: -1\r\n", "Content-Length: 0\r\nTransfer-Encoding: chunked\r\n"};
  for (const char* lengths : twice) {
    LoopbackConnection c(server.port(), 5);
    ASSERT_TRUE(c.Send(std::string("GET /probe HTTP/1.1\r\nHost: x\r\n") + lengths + "\r\nGET /probe HTTP/1.1\r\n\r\n"));
    auto first = c.Read();
    ASSERT_TRUE(first) << lengths;
    EXPECT_GE(first->status, 400) << lengths;
    EXPECT_TRUE(c.ClosedByServer(3)) << lengths;
  }
}

// With the server stopped, connections the kernel completes wait in the
// listen queue; the rest stay unanswered.
TEST_F(HttpHygiene, TheListenQueueHoldsAClassroomStartingAtOnce) {
  constexpr int kClients = 600;
  ASSERT_EQ(::kill(server.pid(), SIGSTOP), 0);
  std::vector<int> fds;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(server.port()));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  for (int i = 0; i < kClients; ++i) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    (void)::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    fds.push_back(fd);
  }
  // The handshakes on loopback are done at once; a dropped one is retried
  // only after a second.
  std::vector<pollfd> polls;
  for (int fd : fds) polls.push_back({fd, POLLOUT, 0});
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  while (std::chrono::steady_clock::now() < until) ::poll(polls.data(), polls.size(), 50);
  int queued = 0;
  for (const pollfd& p : polls) {
    int error = 0;
    socklen_t len = sizeof error;
    if ((p.revents & POLLOUT) && ::getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0) ++queued;
  }
  ::kill(server.pid(), SIGCONT);
  for (int fd : fds) ::close(fd);
  EXPECT_GE(queued, 512) << "of " << kClients << " connections only " << queued << " were queued";
}

}  // namespace
}  // namespace kudak
