// HTTP GET and HEAD on libcurl's multi interface, polled once a frame in
// BeginFrame (never blocking on a socket), so results reach game code only
// on the main loop. Get, Head and GetToFile fetch http and https addresses
// only: an address from a server's answer (a picture to show, a link) must
// never read a local file, so any other scheme fails at once. A stored
// pack is read the same way through GetStoredFile, by its own path.
//
//   HttpRequest r = world.System<Http>().Get(Settings::Url(base, "servertime.php"));
//   co_await r;                       // resumes in the frame it finished
//   if (r.error().empty()) Use(r.text());
//   r.Release();
//
// The Http system owns every transfer and its result; an HttpRequest is a
// plain id, like SequenceHandle. A result (status, headers, body) stays
// until Release() or the world's end, so callers release what they start;
// a released or unknown id reads as done and failed, with an empty body.
// Ids come from one process-wide counter, so a handle kept from an earlier
// world never names a later world's request.
//
// A request fails on a transport error (connection, TLS, timeout, a body
// over the size bound or cut short) or an HTTP status of 400 or more;
// error() says which. Timeouts, redirects, the body bound and an extra CA
// file come from Settings (settings.h) when the request starts. HTTPS
// always verifies the server's certificate and name.
//
// Addresses are logged without their query: queries carry children's names
// and phone numbers.
//
// Everything runs on the main loop except the final flush and rename of a
// download to a file, which a short-lived thread does (syncing tens of
// megabytes takes longer than a frame); the request reports done in the
// first frame after the file is in place.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/io/files.h"
#include "platform/core/sequence.h"
#include "platform/core/world.h"

namespace kudak {

namespace detail {
struct HttpTransfer;
class HttpEngine;
}  // namespace detail

class HttpRequest {
 public:
  HttpRequest() = default;
  explicit HttpRequest(uint64_t id) : id_(id) {}

  bool isDone() const;
  bool failed() const { return isDone() && !error().empty(); }
  // Download progress 0..1: received / Content-Length; 0 while the size is
  // unknown, 1 once finished successfully.
  float progress() const;
  int status() const;          // HTTP status; 200 for a stored file read; 0 before an answer
  std::string error() const;   // empty on success (and while running)
  std::string header(std::string_view name) const;  // case-insensitive; "" when absent
  const Files::Bytes& body() const;
  std::string text() const { return std::string(body().begin(), body().end()); }
  // Moves the body out (a pack handed to Packs::OpenBytes without a copy).
  Files::Bytes TakeBody();
  int64_t bytesReceived() const;
  // Ends the transfer if it still runs and frees its result; a download to
  // a file stopped this way leaves no file.
  void Release();

  uint64_t id() const { return id_; }
  explicit operator bool() const;  // names a request that has not been released
  bool operator==(const HttpRequest&) const = default;

  WaitUntil operator co_await() const {
    HttpRequest self = *this;
    return Until([self] { return self.isDone(); });
  }

 private:
  const detail::HttpTransfer* Find() const;
  uint64_t id_ = 0;
};

// How a download reaches its file. Flushed: on disk before it is renamed
// into place, so a crash leaves the old file or the whole new one.
// Renamed: renamed without the flush, for files whose content is checked
// each time they are read (packs carry a hash of every entry), where the
// flush would only add its cost.
enum class FileCommit { Flushed, Renamed };

// What a download to a file that ends short (a cut link, a timeout) leaves.
// Removed: nothing. Resumed: the part file and the server's ETag for it,
// and the next download to the same path asks only for the rest (a Range
// from the part's end, If-Range with that ETag); a server whose file
// changed sends it whole, and the download starts over. The bytes kept are
// fed to onBytes first, so a hash over them covers the whole file. A refusal
// (status 400 or more) or a wrong part removes the part all the same.
enum class PartialDownload { Removed, Resumed };

class Http : public WorldSystem {
 public:
  explicit Http(World& world);
  ~Http() override;

  HttpRequest Get(std::string_view url);
  HttpRequest Head(std::string_view url);
  // DELETE of an http or https address (a parent's erasure of stored
  // data); the answer reads as a GET's.
  HttpRequest Delete(std::string_view url);
  // Reads the file at `path` (absolute: the data directory's stored packs)
  // as Get reads an address, status 200 once read; no address, so nothing a
  // server sends can name a file here.
  HttpRequest GetStoredFile(std::string_view path);
  // Streams the body into `path` + ".part" and renames it to `path` only
  // when all of it has arrived (and matches Content-Length when one was
  // given) and is flushed to disk. On any failure nothing is left beside
  // `path`, and a file already at `path` stays as it was. The parent
  // folder is created. body() stays empty. A second download to the same
  // path while one runs fails at once.
  // `onBytes` sees every body byte as it arrives, on the main loop.
  HttpRequest GetToFile(std::string_view url, std::string path, FileCommit commit = FileCommit::Flushed,
                        std::function<void(const uint8_t*, size_t)> onBytes = {},
                        PartialDownload partial = PartialDownload::Removed);

  int Priority() const override { return -100; }  // results before anything reads them
  void BeginFrame() override { Poll(); }
  // What BeginFrame does: drives every transfer without blocking. It keeps
  // reading for up to about 2 ms while data arrives, so a large download
  // is not limited to one socket read per frame.
  void Poll();
  // Blocks up to `maxMilliseconds` until some transfer has work to do;
  // returns at once when none is running. For front ends and tools with
  // idle time between frames.
  void Wait(int maxMilliseconds);
  size_t runningCount() const;

  detail::HttpTransfer* Find(uint64_t id) const;
  void Release(uint64_t id);

 private:
  HttpRequest Start(std::string_view url, bool head, std::string path, FileCommit commit = FileCommit::Flushed,
                    std::function<void(const uint8_t*, size_t)> onBytes = {}, bool local = false,
                    std::string method = {}, PartialDownload partial = PartialDownload::Removed);
  HttpRequest Refuse(std::string_view url, bool head, const std::string& why);
  std::unique_ptr<detail::HttpEngine> engine_;
};

// Percent-encodes a query value byte by byte (UTF-8 stays UTF-8 on the
// far side): RFC 3986 unreserved characters are kept, everything else,
// space included, becomes %XX.
std::string UrlEncode(std::string_view value);
// The address without its query and fragment, for log lines.
std::string UrlForLog(std::string_view url);

}  // namespace kudak
