/*
 * Runs the Http system of a World against a LocalServer and checks what a request handle reports
 * while it runs, once it succeeds or fails, and after it is released. The fixture puts files into
 * the server's pack folder and turns them into URLs, and a request then advances as the test
 * alternates http.Wait with world.Step or leaves that to StepUntilDone. Limits and timeouts are
 * set through the world's Settings before the request that should feel them. The rest covers
 * refused address schemes, awaiting a request from a Sequence, the URL text helpers and
 * certificate checks over HTTPS.
 */
#include "platform/io/http.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>

#include "local_server.h"
#include "platform/core/log.h"
#include "platform/io/settings.h"
#include "platform/core/world.h"
#include "support/case_name.h"

namespace kudak {
namespace {

using testing::LocalServer;
using testing::StepUntilDone;
using testing::TempDir;

// Fills the buffer from a linear congruential generator with a fixed seed, so equal sizes give
// equal bytes on each run. The uint32_t product wraps modulo 2^32 and the top byte is kept: the
// first x is 3554416254, which gives 211.
Files::Bytes Blob(size_t size) {
  Files::Bytes b(size);
  uint32_t x = 12345;
  for (auto& c : b) c = static_cast<uint8_t>((x = x * 1103515245 + 12345) >> 24);
  return b;
}

class HttpTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a server that
  // did not start.
  void SetUp() override { ASSERT_TRUE(server.running()) << server.Log(); }
  // Writes directly into the folder the server serves, so the URL is ready for use on return. The
  // name goes into the URL unencoded and must hold only characters that are valid there.
  std::string Stored(const std::string& name, const Files::Bytes& data) {
    Files::WriteAtomic(Files::Join(server.packsDir(), name), data);
    return server.Url("/packs/" + name);
  }

  LocalServer server;  // before the world, so the client's connections close first
  World world;
  // These references are bound in declaration order, so they must stay below world.
  Http& http = world.System<Http>();
  Settings& settings = world.System<Settings>();
};

TEST_F(HttpTest, GetAnswersStatusHeadersBodyAndProgress) {
  Files::Bytes blob = Blob(3 << 20);
  HttpRequest r = http.Get(Stored("blob.pack", blob));
  EXPECT_FALSE(r.isDone());
  EXPECT_EQ(r.progress(), 0);
  float last = 0;
  // The guard turns a request that never finishes into a failed ASSERT below instead of an endless
  // loop.
  for (int guard = 0; !r.isDone() && guard < 100000; ++guard) {
    http.Wait(10);
    world.Step();
    EXPECT_GE(r.progress(), last);
    EXPECT_LE(r.progress(), 1);
    last = r.progress();
  }
  ASSERT_TRUE(r.isDone());
  EXPECT_FALSE(r.failed()) << r.error();
  EXPECT_EQ(r.error(), "");
  EXPECT_EQ(r.status(), 200);
  EXPECT_EQ(r.header("Content-Length"), std::to_string(blob.size()));
  // The three header names are asked for in different letter cases because the lookup must ignore
  // case; a header that was not sent reads as an empty string.
  EXPECT_EQ(r.header("content-type"), "application/octet-stream");
  EXPECT_EQ(r.header("ACCEPT-RANGES"), "bytes");
  EXPECT_EQ(r.header("X-Not-There"), "");
  EXPECT_EQ(r.body(), blob);
  EXPECT_EQ(r.bytesReceived(), static_cast<int64_t>(blob.size()));
  EXPECT_EQ(r.progress(), 1);
  r.Release();
}

TEST_F(HttpTest, HeadReportsTheSizeWithoutABody) {
  HttpRequest r = http.Head(Stored("sized.pack", Blob(123456)));
  ASSERT_TRUE(StepUntilDone(r));
  EXPECT_EQ(r.error(), "");
  EXPECT_EQ(r.status(), 200);
  // The size comes from the header alone, since an answer to HEAD carries no body to measure.
  EXPECT_EQ(std::atoll(r.header("Content-Length").c_str()), 123456);
  EXPECT_TRUE(r.body().empty());
}

struct FailureCase {
  const char* name;
  const char* path;  // on the test server; nullptr: a closed port
  // What the server answered before the failure: 0 when no answer came, 200 when good headers
  // arrived and the body then broke off. A status of 200 is therefore no proof of success.
  int status;
  const char* errorFragment;
};

class HttpFailure : public HttpTest, public ::testing::WithParamInterface<FailureCase> {};

// Each failure must end the request with failed() set and an error containing the case's fragment;
// only a part is compared, so the full wording may change.
TEST_P(HttpFailure, IsDoneWithAnErrorTextAndTheStatus) {
  const FailureCase& c = GetParam();
  settings.http.lowSpeedSeconds = 1;  // the stalled server trips it in about a second
  std::string url = c.path ? server.Url(c.path) : "http://127.0.0.1:" + std::to_string(testing::ClosedPort()) + "/x";
  HttpRequest r = http.Get(url);
  ASSERT_TRUE(StepUntilDone(r));
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.status(), c.status);
  EXPECT_NE(r.error().find(c.errorFragment), std::string::npos) << r.error();
}

// The lambda takes test names from the cases; gtest accepts only letters, digits and underscores
// there, and each name must be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, HttpFailure,
    ::testing::Values(FailureCase{"ServerError", "/fault/500", 500, "HTTP status 500"},
                      FailureCase{"NotFound", "/packs/missing.pack", 404, "HTTP status 404"},
                      FailureCase{"ConnectionRefused", nullptr, 0, "connect"},
                      FailureCase{"CutShort", "/fault/cut", 200, "transfer closed"},
                      FailureCase{"Stalled", "/fault/stall", 200, "too slow"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(HttpTest, ABodyOverTheBoundFails) {
  // Set after the Http system was created, so the bound has to be picked up later than that. The
  // 5000 byte body goes past it, and no more than 1000 bytes may be kept.
  settings.http.maxBodyBytes = 1000;
  HttpRequest r = http.Get(Stored("big.pack", Blob(5000)));
  ASSERT_TRUE(StepUntilDone(r));
  EXPECT_TRUE(r.failed());
  EXPECT_TRUE(r.body().size() <= 1000);
}

TEST_F(HttpTest, DownloadToFileAppearsWhole) {
  Files::Bytes blob = Blob(2 << 20);
  TempDir data;
  std::string target = data / "packs/colors.pack";  // the folder is made on the way
  HttpRequest r = http.GetToFile(Stored("colors.pack", blob), target);
  ASSERT_TRUE(StepUntilDone(r));
  EXPECT_EQ(r.error(), "");
  EXPECT_EQ(r.progress(), 1);
  // The bytes went to the file, so the handle holds no second copy in memory.
  EXPECT_TRUE(r.body().empty());
  EXPECT_EQ(Files::Read(target), blob);
  // The .part name beside the target holds the data while a download runs; after success it must
  // be gone.
  EXPECT_FALSE(Files::Exists(target + ".part"));
}

class DownloadFailure : public HttpTest, public ::testing::WithParamInterface<const char*> {};

// The same failing URL is fetched to a name that does not exist and to one that does. The first
// must not appear, the second must keep its old content, and neither may leave a .part file.
TEST_P(DownloadFailure, LeavesNoFile) {
  settings.http.lowSpeedSeconds = 1;
  TempDir data;
  std::string fresh = data / "fresh.pack", kept = data / "kept.pack";
  Files::WriteAtomic(kept, std::string_view("the pack stored before"));
  HttpRequest a = http.GetToFile(server.Url(GetParam()), fresh);
  HttpRequest b = http.GetToFile(server.Url(GetParam()), kept);
  ASSERT_TRUE(StepUntilDone(a));
  ASSERT_TRUE(StepUntilDone(b));
  EXPECT_TRUE(a.failed());
  EXPECT_TRUE(b.failed());
  EXPECT_FALSE(Files::Exists(fresh));
  EXPECT_FALSE(Files::Exists(fresh + ".part"));
  EXPECT_EQ(Files::ReadText(kept), "the pack stored before");
  EXPECT_FALSE(Files::Exists(kept + ".part"));
}

// The parameters are paths with slashes, which gtest does not allow in a test name, so CaseName
// has to convert them.
INSTANTIATE_TEST_SUITE_P(Cases, DownloadFailure, ::testing::Values("/fault/cut", "/fault/500", "/fault/stall"),
                         [](const auto& p) { return test::CaseName(p.param); });

TEST_F(HttpTest, ReleasingARunningDownloadLeavesNoFile) {
  TempDir data;
  std::string target = data / "stalled.pack";
  HttpRequest r = http.GetToFile(server.Url("/fault/stall"), target);
  for (int i = 0; i < 10; ++i) {
    http.Wait(10);
    world.Step();
  }
  // These two checks establish the situation under test: the download is still running and its
  // .part file is already on disk.
  EXPECT_FALSE(r.isDone());
  EXPECT_TRUE(Files::Exists(target + ".part"));
  // No frame is stepped between the release and the checks, so Release itself must stop the
  // transfer and remove the partial file.
  r.Release();
  EXPECT_FALSE(Files::Exists(target));
  EXPECT_FALSE(Files::Exists(target + ".part"));
  EXPECT_EQ(http.runningCount(), 0u);
}

TEST_F(HttpTest, ASecondDownloadToTheSameFileFailsWhileTheFirstRuns) {
  TempDir data;
  std::string target = data / "colors.pack";
  HttpRequest first = http.GetToFile(Stored("colors.pack", Blob(1 << 20)), target);
  HttpRequest second = http.GetToFile(server.Url("/packs/colors.pack"), target);
  // Refused by the call itself, before any step. Both downloads would otherwise write to the same
  // .part file.
  EXPECT_TRUE(second.failed());
  EXPECT_NE(second.error().find("already running"), std::string::npos) << second.error();
  ASSERT_TRUE(StepUntilDone(first));
  EXPECT_EQ(first.error(), "");
  EXPECT_EQ(Files::Size(target), 1 << 20);
}

TEST_F(HttpTest, StoredFilesAreReadByTheirPath) {
  TempDir data;
  Files::Bytes blob = Blob(70000);
  Files::MakeDirectories(data / "Colors");
  Files::WriteAtomic(data / "Colors/4_Colors", blob);
  Files::WriteAtomic(data / "Colors/a #1?.pack", blob);  // a name that is no address
  HttpRequest r = http.GetStoredFile(data.path() + "/Colors/4_Colors");
  // In a URL, '?' would start a query and '#' a fragment, so this file is found only if the path
  // is taken literally or fully escaped.
  HttpRequest odd = http.GetStoredFile(data.path() + "/Colors/a #1?.pack");
  HttpRequest missing = http.GetStoredFile(data.path() + "/Colors/none");
  HttpRequest relative = http.GetStoredFile("Colors/4_Colors");
  ASSERT_TRUE(StepUntilDone(r));
  ASSERT_TRUE(StepUntilDone(odd));
  ASSERT_TRUE(StepUntilDone(missing));
  EXPECT_EQ(r.error(), "");
  // A local read reports 200 like a web answer, so callers can handle both in one way.
  EXPECT_EQ(r.status(), 200);
  EXPECT_EQ(r.body(), blob);
  EXPECT_EQ(r.progress(), 1);
  EXPECT_EQ(odd.error(), "");
  EXPECT_EQ(odd.body(), blob);
  EXPECT_TRUE(missing.failed());
  EXPECT_FALSE(missing.error().empty());
  EXPECT_TRUE(relative.failed());
}

// What a server's answer may carry (a picture address, a link): none of it
// may read or write a local file, whichever call it reaches.
TEST_F(HttpTest, OnlyWebAddressesAreFetched) {
  TempDir data;
  Files::WriteAtomic(data / "secret", std::string("kept"));
  const std::string file = "file://" + data.path() + "/secret";
  // The first four spellings all point at the existing file: lower and upper case scheme, scheme
  // without slashes, and bare path. A check that let one through would show up as a body or as a
  // copy on disk.
  for (const std::string& url : {file, "FILE://" + data.path() + "/secret", "file:" + data.path() + "/secret",
                                 data.path() + "/secret", std::string("ftp://127.0.0.1/x"),
                                 std::string("dict://127.0.0.1:1/x"), std::string("gopher://127.0.0.1/x"),
                                 std::string("")}) {
    HttpRequest get = http.Get(url);
    HttpRequest head = http.Head(url);
    HttpRequest down = http.GetToFile(url, data / "copy");
    for (HttpRequest* r : {&get, &head, &down}) {
      EXPECT_TRUE(r->failed()) << url;  // at once, without a frame
      EXPECT_NE(r->error().find("only http and https"), std::string::npos) << url << ": " << r->error();
      EXPECT_TRUE(r->body().empty()) << url;
    }
    EXPECT_FALSE(Files::Exists(data / "copy")) << url;
    EXPECT_FALSE(Files::Exists(data / "copy.part")) << url;
  }
}

// The coroutine outlives the call that creates it. The url is taken by value so that its frame
// owns the text, while http, id and out are references that must stay alive until the sequence
// ends.
Sequence FetchText(Http& http, std::string url, uint64_t& id, std::string& out) {
  HttpRequest r = http.Get(url);
  id = r.id();
  co_await r;
  // The text has to be copied out before Release, after which the handle reads as empty.
  out = r.text();
  r.Release();
}

TEST_F(HttpTest, AwaitingARequestResumesInTheFrameItFinished) {
  uint64_t id = 0;
  std::string text;
  SequenceHandle h = world.StartSequence(FetchText(http, server.Url("/probe"), id, text));
  // Holds only if StartSequence runs the coroutine up to its first co_await before returning,
  // since the id is written just ahead of it.
  ASSERT_NE(id, 0u);
  for (int guard = 0; guard < 100000 && h.IsRunning(); ++guard) {
    http.Wait(10);
    world.Step();
    // Done (and so released by the sequence) only together with the text.
    if (HttpRequest(id).isDone()) {
      // A released handle also reads as done, so a sequence resumed one frame late would be caught
      // here with the text still empty.
      EXPECT_EQ(text, "ok\n");
    }
  }
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(text, "ok\n");
}

TEST_F(HttpTest, AReleasedOrForeignHandleReadsDoneAndFailed) {
  HttpRequest r = http.Get(server.Url("/probe"));
  ASSERT_TRUE(StepUntilDone(r));
  Files::Bytes body = r.TakeBody();
  EXPECT_EQ(std::string(body.begin(), body.end()), "ok\n");
  r.Release();
  // A dead handle answers with fixed values instead of failing: done, failed, no body, status 0.
  // Code that loops until isDone() therefore ends even if someone else released the request.
  EXPECT_FALSE(r);
  EXPECT_TRUE(r.isDone());
  EXPECT_TRUE(r.failed());
  EXPECT_TRUE(r.body().empty());
  EXPECT_EQ(r.status(), 0);

  HttpRequest other = http.Get(server.Url("/probe"));
  {
    // Handles are resolved through the current world. While this one lives, a request of the outer
    // world is foreign to it; once it is destroyed the same handle works again.
    World later;  // current while it lives
    EXPECT_FALSE(other);
    EXPECT_TRUE(other.isDone());
    EXPECT_TRUE(other.failed());
  }
  EXPECT_TRUE(other);
}

struct EncodeCase {
  const char* in;
  const char* out;
};

// Works byte by byte on the UTF-8 text, with upper case hex: the first letter of the Persian name
// is the bytes D8 B9 and becomes %D8%B9. A space becomes %20, not '+'.
TEST(UrlEncode, KeepsUnreservedAndEncodesEveryOtherByte) {
  const EncodeCase cases[] = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {"a b", "a%20b"},
      {"&=?/#+%:@!*'()[];,$", "%26%3D%3F%2F%23%2B%25%3A%40%21%2A%27%28%29%5B%5D%3B%2C%24"},
      {"علی", "%D8%B9%D9%84%DB%8C"},
      {"\n\x01", "%0A%01"},
  };
  for (const EncodeCase& c : cases) EXPECT_EQ(UrlEncode(c.in), c.out) << c.in;
}

// The text is cut at the first '?' or '#', which keeps query values such as a phone number or a
// name out of the log.
TEST(UrlForLog, DropsQueryAndFragment) {
  EXPECT_EQ(UrlForLog("http://h/api/scores?mobile=0912&name=x"), "http://h/api/scores");
  EXPECT_EQ(UrlForLog("http://h/a#frag"), "http://h/a");
  EXPECT_EQ(UrlForLog("http://h/a"), "http://h/a");
}

TEST_F(HttpTest, TheServerSeesEncodedQueryValuesDecoded) {
  // The name contains the characters that structure a query. An unescaped '&' would end the value
  // early, and a '%' decoded twice or not at all would change it.
  const std::string name = "علی & رضا=?/#+%", city = "تهران، ایران";
  std::string url = server.Url("/api/scores") + "?mobile=" + UrlEncode("09120000000") + "&name=" + UrlEncode(name) +
                    "&age=" + UrlEncode("5") + "&city=" + UrlEncode(city) + "&score=" + UrlEncode("40") +
                    "&application_id=10";
  HttpRequest r = http.Get(url);
  ASSERT_TRUE(StepUntilDone(r));
  // Fatal, because json::parse throws on an answer that is not JSON.
  ASSERT_EQ(r.error(), "") << r.text();
  auto answer = nlohmann::json::parse(r.text());
  EXPECT_EQ(answer["user"][0]["name"], name);
  EXPECT_EQ(answer["user"][0]["city"], city);
}

// Makes a self-signed certificate valid for two days. The address is in subjectAltName because
// clients match an IP in the URL against that field, and -nodes leaves the key without a
// passphrase, so nothing prompts.
bool MakeCertificate(const TempDir& dir) {
  std::string cmd = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj "
                    "/CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " +
                    (dir / "key.pem") + " -out " + (dir / "cert.pem") + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

TEST(Https, VerifiesTheServerAgainstTheSystemStoreAndTheExtraCaFile) {
  TempDir certs;
  ASSERT_TRUE(MakeCertificate(certs)) << "openssl is needed (scripts/deps installs it)";
  LocalServer server({"{}", {"--cert", certs / "cert.pem", "--key", certs / "key.pem"}});
  ASSERT_TRUE(server.running()) << server.Log();
  std::string url = "https://127.0.0.1:" + std::to_string(server.port()) + "/probe";
  World world;
  Http& http = world.System<Http>();
  HttpRequest untrusted = http.Get(url);
  ASSERT_TRUE(StepUntilDone(untrusted));
  EXPECT_TRUE(untrusted.failed());
  EXPECT_NE(untrusted.error().find("certificate"), std::string::npos) << untrusted.error();

  // The only change between the two requests. The first has already finished in this world, so the
  // setting must be read for a later request and not just once.
  world.System<Settings>().http.caFile = certs / "cert.pem";
  HttpRequest trusted = http.Get(url);
  ASSERT_TRUE(StepUntilDone(trusted));
  EXPECT_EQ(trusted.error(), "");
  EXPECT_EQ(trusted.text(), "ok\n");
}

}  // namespace
}  // namespace kudak
