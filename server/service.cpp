#include "service.h"

#include <fcntl.h>
#include <httplib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <thread>

#include "body_handoff.h"
#include "clock.h"

namespace kudak::server {
namespace {

using httplib::DataSink;
using httplib::Request;
using httplib::Response;
using HandlerResponse = httplib::Server::HandlerResponse;

const char* kText = "text/plain; charset=utf-8";

// One line per request; control characters in a client's path cannot
// forge further lines.
std::string ForLog(const std::string& s) {
  std::string out;
  // Unsigned, because a signed char would make UTF-8 bytes negative and turn them into question
  // marks too.
  for (unsigned char c : s.substr(0, 300)) out += c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
  return out;
}

bool Listed(const std::vector<std::string>& paths, const std::string& path) {
  return std::find(paths.begin(), paths.end(), path) != paths.end();
}

bool SafePackName(const std::string& name) {
  if (name.empty() || name.size() > 200) return false;
  size_t start = 0;
  for (;;) {
    size_t end = name.find('/', start);
    std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part.empty() || part == "." || part == "..") return false;
    for (char c : part)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') return false;
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

// More ranges than this in one request are refused: a client resuming a
// download asks for one, and each range costs a pass over the file.
constexpr size_t kMaxRanges = 4;

// Why the request's ranges cannot be served from a body of `size` bytes, or
// "" when they can (or there are none). Ranges that overlap are refused, as
// are ranges past the end: they would only send the same bytes again.
std::string RangeProblem(const httplib::Ranges& ranges, int64_t size) {
  if (ranges.size() > kMaxRanges) return "more than " + std::to_string(kMaxRanges) + " ranges";
  std::vector<std::pair<int64_t, int64_t>> spans;  // first and last byte
  for (auto [first, last] : ranges) {
    int64_t from = first, to = last;
    if (first < 0) {  // "-N": the last N bytes
      from = std::max<int64_t>(0, size - last);
      to = size - 1;
    } else if (last < 0 || last >= size) {
      to = size - 1;
    }
    if (from >= size || from > to) return "a range outside the " + std::to_string(size) + " bytes";
    spans.emplace_back(from, to);
  }
  std::sort(spans.begin(), spans.end());
  for (size_t i = 1; i < spans.size(); ++i)
    if (spans[i].first <= spans[i - 1].second) return "overlapping ranges";
  return {};
}

// A range may end past the body ("bytes=6291456-7340031" of a file of
// 6584654 bytes, as a client asking in fixed steps does): it ends at the
// body's end. The library would promise the whole span and cut the answer.
void EndRangesAtTheBody(const Request& req, int64_t size) {
  for (auto& [first, last] : const_cast<Request&>(req).ranges)
    if (first >= 0 && last >= size) last = size - 1;
}

// A pack's validator: its size and modification time, so a client resuming
// a download (If-Range) gets the rest only from the same file.
std::string PackTag(const struct stat& st) {
  char tag[64];
  std::snprintf(tag, sizeof tag, "\"%llx-%llx-%lx\"", static_cast<unsigned long long>(st.st_size),
                static_cast<unsigned long long>(st.st_mtim.tv_sec), static_cast<long>(st.st_mtim.tv_nsec));
  return tag;
}

void Unsatisfiable(Response& res, int64_t size) {
  res.status = 416;
  res.body.clear();
  res.content_length_ = 0;
  res.content_provider_ = nullptr;
  // After routing the library has already described the body it had.
  res.headers.erase("Content-Length");
  res.headers.erase("Content-Type");
  res.set_header("Content-Length", "0");
  res.set_header("Content-Range", "bytes */" + std::to_string(size));
}

// Addresses in answers start from the configured public base, else from
// the address the request arrived on; never from the client's Host header.
std::string AddressFor(const Request& req, const ServiceState& state, const std::string& url) {
  if (!url.starts_with("/")) return url;
  if (!state.config.publicBaseUrl.empty()) return state.config.publicBaseUrl + url;
  // An IPv6 address needs brackets before the port can follow: ::1 becomes [::1]:8765.
  std::string host = req.local_addr.find(':') != std::string::npos ? "[" + req.local_addr + "]" : req.local_addr;
  return std::string(state.tls ? "https://" : "http://") + host + ":" + std::to_string(req.local_port) + url;
}

// What the log names for a request: the path as it came, undecoded, up to
// its query (a "?" or an encoded one), so no query value reaches the log
// however a client spells it.
std::string LoggedPath(const Request& req) {
  std::string path = req.target.substr(0, req.target.find('?'));
  // /api/scores%3Fmobile=1 holds no plain question mark, so the first cut leaves it whole; this
  // one reduces it to /api/scores.
  for (size_t i = 0; i + 2 < path.size(); ++i)
    if (path[i] == '%' && path[i + 1] == '3' && (path[i + 2] == 'F' || path[i + 2] == 'f')) return path.substr(0, i);
  return path;
}

void Scores(const Request& req, Response& res, ServiceState& state) {
  static const char* const kKeys[] = {"mobile", "name", "age", "city", "score", "application_id"};
  // Counting catches missing and repeated keys alike; with two values it would be unclear which
  // one is meant.
  for (const char* key : kKeys)
    if (req.get_param_value_count(key) != 1) {
      res.status = 400;
      res.set_content(std::string("bad request: '") + key + "' must be given once\n", kText);
      return;
    }
  std::string error;
  auto report = ValidateReport(req.get_param_value("mobile"), req.get_param_value("name"), req.get_param_value("age"),
                               req.get_param_value("city"), req.get_param_value("score"),
                               req.get_param_value("application_id"), &error);
  if (!report) {
    res.status = 400;
    res.set_content("bad request: " + error + "\n", kText);
    return;
  }
  auto standing = state.scores->Report(*report, &error);
  if (!standing) {
    std::fprintf(stderr, "%s\n", error.c_str());
    res.status = 500;
    res.set_content("the score store failed\n", kText);
    return;
  }
  using nlohmann::json;
  const ScoreAnswer& a = state.config.scores;
  json data = json::array();
  int num = 0;
  for (const ScoreRow& row : standing->top)
    data.push_back({{"id", std::to_string(row.id)}, {"num", ++num}, {"name", row.name}, {"age", row.age},
                    {"city", row.city}, {"score", std::to_string(row.score)}});
  const ScoreRow& self = standing->self;
  // mySelf carries the child's rank, not an id. Ids, ranks and scores go out as strings, while num
  // is a number, the place from 1 to 3 in the list.
  json answer = {
      {"status", "200"},
      {"interData", json::array({{{"status", "200"},
                                  {"mySelf", std::to_string(standing->rank)},
                                  {"showBox", a.showBox},
                                  {"message", a.message},
                                  {"date", MonthLabel(Now(state.config.fixedTime), a.persianCalendar)},
                                  {"messageFont", a.messageFont},
                                  {"showImageBox", a.showImageBox},
                                  {"ImageUrl", AddressFor(req, state, a.imageUrl)}}})},
      {"name", "scores"},
      {"user", json::array({{{"name", self.name},
                             {"age", self.age},
                             {"city", self.city},
                             {"score", std::to_string(self.score)}}})},
      {"id", std::to_string(report->application)},
      {"data", data},
  };
  res.set_content(answer.dump(), "application/json; charset=utf-8");
}

// A parent's "delete my child's data": the row of this mobile number goes.
void ForgetScore(const Request& req, Response& res, ServiceState& state) {
  // The form of mobile is not checked here: Forget normalises it, and a number that matches no row
  // is answered with deleted 0 and status 200.
  for (const char* key : {"mobile", "application_id"})
    if (req.get_param_value_count(key) != 1) {
      res.status = 400;
      res.set_content(std::string("bad request: '") + key + "' must be given once\n", kText);
      return;
    }
  std::string app = req.get_param_value("application_id");
  // Nine digits at most, as in ValidateReport, keep stoll below from overflowing.
  if (app.empty() || app.size() > 9 || app.find_first_not_of("0123456789") != std::string::npos) {
    res.status = 400;
    res.set_content("bad request: 'application_id' must be a whole number\n", kText);
    return;
  }
  std::string error;
  auto gone = state.scores->Forget(std::stoll(app), req.get_param_value("mobile"), &error);
  if (!gone) {
    std::fprintf(stderr, "%s\n", error.c_str());
    res.status = 500;
    res.set_content("the score store failed\n", kText);
    return;
  }
  res.set_content(nlohmann::json({{"status", "200"}, {"deleted", *gone}}).dump(), "application/json; charset=utf-8");
}

// A pack file, opened only when it resolves (links followed) to a regular
// file inside the packs folder; -1 otherwise.
int OpenPack(const ServiceState& state, const std::string& name) {
  if (state.packsRoot.empty() || !SafePackName(name)) return -1;
  char* resolved = ::realpath((state.packsRoot + "/" + name).c_str(), nullptr);
  if (!resolved) return -1;
  std::string path = resolved;
  std::free(resolved);
  // The added slash matters: /srv/packs-old/x starts with /srv/packs but not with /srv/packs/.
  // packsRoot was itself resolved at start-up, so the two can be compared as text.
  if (!path.starts_with(state.packsRoot + "/")) return -1;
  // O_NOFOLLOW makes the open fail if the last part of the path was replaced by a link after it
  // was resolved.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  struct stat st {};
  // Asked of the open descriptor, so the answer holds for the very file that will be read,
  // whatever happens to the path.
  if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd);
    fd = -1;
  }
  return fd;
}

void Pack(const Request& req, Response& res, const ServiceState& state) {
  int fd = OpenPack(state, req.matches[1]);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    if (fd >= 0) ::close(fd);
    res.status = 404;
    res.set_content("no such pack\n", kText);
    return;
  }
  auto size = static_cast<size_t>(st.st_size);
  const std::string tag = PackTag(st);
  res.set_header("ETag", tag);
  res.set_header("Accept-Ranges", "bytes");
  // A resumed download of a file that changed since gets the whole new one.
  if (req.has_header("If-Range") && req.get_header_value("If-Range") != tag)
    const_cast<Request&>(req).ranges.clear();  // the library sends what is left in them
  if (std::string problem = RangeProblem(req.ranges, st.st_size); !problem.empty()) {
    ::close(fd);
    std::fprintf(stderr, "refused %s of a pack\n", problem.c_str());
    Unsatisfiable(res, st.st_size);
    return;
  }
  EndRangesAtTheBody(req, st.st_size);
  struct Source {
    explicit Source(int f) : fd(f) {}
    ~Source() { ::close(fd); }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;
    int fd;
    std::vector<char> buffer;
  };
  auto source = std::make_shared<Source>(fd);
  // A whole file or one range goes to the front's sender, which holds no
  // worker however slowly it is taken; several ranges are written here.
  bool passable = req.ranges.size() <= 1;
  res.set_content_provider(
      size, "application/octet-stream",
      [source, passable](size_t offset, size_t length, DataSink& sink) {
        if (passable && PassBodyOn(source->fd, static_cast<int64_t>(offset), static_cast<int64_t>(length)))
          return false;  // the library's part ends with the head
        if (source->buffer.empty()) source->buffer.resize(size_t{256} << 10);
        size_t want = std::min(length, source->buffer.size());
        ssize_t n = ::pread(source->fd, source->buffer.data(), want, static_cast<off_t>(offset));
        if (n <= 0) return false;
        return sink.write(source->buffer.data(), static_cast<size_t>(n));
      },
      [source](bool) {});
}

// The lists are tried in order and the first that names the path decides; Unhandled lets normal
// routing go on.
HandlerResponse Faulty(const Request& req, Response& res, ServiceState& state) {
  const Faults& f = state.config.faults;
  if (Listed(f.serverError, req.path)) {
    res.status = 500;
    res.set_content("fault: server error\n", kText);
    return HandlerResponse::Handled;
  }
  if (Listed(f.stall, req.path)) {
    double seconds = f.stallSeconds;
    ServiceState* s = &state;
    res.set_content_provider(size_t{1} << 20, "application/octet-stream",
                             [s, seconds](size_t, size_t, DataSink&) {
                               // Headers are out; the body never comes.
                               auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
                               // Short sleeps let the loop notice stopping within about 20 ms, so
                               // a long stall does not delay the shutdown.
                               while (!s->stopping && std::chrono::steady_clock::now() < end)
                                 std::this_thread::sleep_for(std::chrono::milliseconds(20));
                               return false;
                             });
    return HandlerResponse::Handled;
  }
  if (Listed(f.cutShort, req.path)) {
    // Declares 65536 bytes, sends 1000, and fails on the next call, at offset 1000.
    res.set_content_provider(size_t{64} << 10, "application/octet-stream", [](size_t offset, size_t, DataSink& sink) {
      if (offset > 0) return false;  // closes the connection short of the declared length
      std::string part(1000, 'x');
      return sink.write(part.data(), part.size());
    });
    return HandlerResponse::Handled;
  }
  return HandlerResponse::Unhandled;
}

}  // namespace

void InstallRoutes(httplib::Server& server, ServiceState& state) {
  server.set_payload_max_length(static_cast<size_t>(state.config.maxBodyBytes));
  // Ranges of any answer but a pack's (which checks them itself) are
  // checked once the body is known.
  server.set_post_routing_handler([](const Request& req, Response& res) {
    if (req.ranges.empty() || res.status >= 300 || req.path.starts_with("/packs/")) return;
    int64_t size = static_cast<int64_t>(res.body.empty() ? res.content_length_ : res.body.size());
    if (std::string problem = RangeProblem(req.ranges, size); !problem.empty()) Unsatisfiable(res, size);
  });
  server.set_logger([](const Request& req, const Response& res) {
    std::fprintf(stderr, "%s %s %d\n", ForLog(req.method).c_str(), ForLog(LoggedPath(req)).c_str(), res.status);
  });
  server.set_pre_routing_handler([&state](const Request& req, Response& res) {
    if (static_cast<int64_t>(req.target.size()) > state.config.maxUrlBytes) {
      res.status = 414;
      res.set_content("address too long\n", kText);
      return HandlerResponse::Handled;
    }
    // Two lengths (or a length beside chunks) are read one way here and
    // another by a proxy in front: refused, and the connection closed.
    const std::string length = req.get_header_value("Content-Length");
    if (req.get_header_value_count("Content-Length") > 1 || length.find_first_not_of("0123456789") != std::string::npos ||
        (req.has_header("Content-Length") && (length.empty() || req.has_header("Transfer-Encoding")))) {
      res.status = 400;
      res.set_header("Connection", "close");
      res.set_content("bad request: the body's length is given more than once\n", kText);
      return HandlerResponse::Handled;
    }
    // Nothing here reads a request body; one that is announced is refused
    // and the connection closed, so its bytes are never taken for a request.
    bool chunked = req.has_header("Transfer-Encoding");
    if (chunked || req.get_header_value<uint64_t>("Content-Length") > static_cast<uint64_t>(state.config.maxBodyBytes)) {
      res.status = 413;
      res.set_header("Connection", "close");
      return HandlerResponse::Handled;
    }
    // DELETE reaches the score service alone: a parent's erasure.
    if (req.method == "DELETE" && req.path == "/api/scores") return Faulty(req, res, state);
    if (req.method != "GET" && req.method != "HEAD") {
      res.status = 405;
      res.set_header("Allow", "GET, HEAD");
      return HandlerResponse::Handled;
    }
    return Faulty(req, res, state);
  });

  auto Text = [&server](const char* path, std::function<std::string()> body) {
    server.Get(path, [body](const Request&, Response& res) { res.set_content(body(), kText); });
  };
  const ServerConfig& c = state.config;
  Text("/service/forceUpdate.php", [&c] { return c.version; });
  server.Get("/service/forcelink.php", [&state](const Request& req, Response& res) {
    res.set_content(AddressFor(req, state, state.config.updateLink), kText);
  });
  Text("/service/forcetext.php.php", [&c] { return c.updateText; });
  Text("/servertime.php", [&c] { return FormatServiceTime(Now(c.fixedTime)); });
  Text("/cliptime.php", [&c] {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", c.clipTime);
    return std::string(buf);
  });
  Text("/probe", [] { return std::string("ok\n"); });
  // Where the default update link leads: a page naming the newest version.
  server.Get("/update", [&c](const Request&, Response& res) {
    res.set_content("<!doctype html><html lang=\"fa\" dir=\"rtl\"><meta charset=\"utf-8\"><title>Kudak</title>"
                    "<body style=\"font-family:sans-serif;font-size:2em;text-align:center\"><p>" +
                        c.updateText + "</p><p>" + c.version + "</p></body></html>\n",
                    "text/html; charset=utf-8");
  });
  server.Get("/images/gift.png",
             [&state](const Request&, Response& res) { res.set_content(state.giftPng, "image/png"); });
  server.Get("/api/scores", [&state](const Request& req, Response& res) { Scores(req, res, state); });
  server.Delete("/api/scores", [&state](const Request& req, Response& res) { ForgetScore(req, res, state); });
  server.Get(R"(/packs/(.+))", [&state](const Request& req, Response& res) { Pack(req, res, state); });
}

}  // namespace kudak::server
