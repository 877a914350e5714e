// The network side of the HTTP client (http.h): the running transfers and
// every transfer's result. Only http.cpp includes this. On the desktop it
// is curl (one multi handle, an easy handle a transfer); in the browser it
// is the browser's fetch (http_engine_fetch.cpp). A transfer lives at a
// stable address (the callbacks point at it) from Start until Release.
#pragma once

#ifdef __EMSCRIPTEN__
struct emscripten_fetch_t;
#else
#include <curl/curl.h>
#endif

#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/io/files.h"
#include "platform/io/settings.h"

namespace kudak::detail {

// ASCII case-insensitive, for URL schemes and header names.
bool StartsWithNoCase(std::string_view s, std::string_view prefix);
bool EqualsNoCase(std::string_view a, std::string_view b);

struct HttpTransfer;

// The folder a download's file goes in; "" for the root or none.
std::string ParentOf(const std::string& path);

// The part file of a download (both engines, http_engine_common.cpp).
// Where a part's ETag is kept between attempts.
std::string TagPath(const HttpTransfer& t);
// Opens the part file: a resumable download keeps the bytes of an earlier
// attempt that came with a tag (resumeFrom, resumeTag), any other starts
// it empty. Returns the error, or "".
std::string OpenPart(HttpTransfer& t, bool resumable);
// Once the first answer's status and tag are known (answerStatus,
// answerTag): the rest of the part (206 from where it ends) or the whole
// file again (200). False with abortReason set when the part cannot go on.
bool BeginBody(HttpTransfer& t);
// Appends to the part file; false with abortReason set when it cannot.
bool WritePart(HttpTransfer& t, const uint8_t* data, size_t size);
bool WritePending(HttpTransfer& t);
// A download that ended short keeps its part for the next attempt only
// when it was cut (not refused, not wrong) and the server's tag is kept.
bool WorthResuming(const HttpTransfer& t, const std::string& error);

struct HttpTransfer {
  uint64_t id = 0;
  std::string url;  // as given; never logged with its query
  bool head = false;
  std::string method;  // a method other than GET or HEAD (DELETE); empty for those
  bool fileScheme = false;

  bool done = false;
  int status = 0;
  std::string error;
  std::vector<std::pair<std::string, std::string>> headers;  // of the last response
  Files::Bytes body;
  int64_t received = 0;
  int64_t expected = -1;  // Content-Length of the last response, -1 unknown
  int64_t maxBody = 0;

  // Download to a file.
  std::string target;
  std::string temp;
  int fd = -1;
  Files::Bytes pending;  // received, not yet written to the file
  bool flush = true;  // the file is flushed to disk before it is renamed
  // A download that ends short keeps its part file and the server's tag
  // for it, and the next one to the same path asks for the rest.
  bool resumable = false;
  int64_t resumeFrom = 0;  // bytes of the part file asked to be kept
  std::string resumeTag;   // the ETag those bytes came with
  int answerStatus = 0;    // of the response whose headers are arriving
  std::string answerTag;
  bool bodyStarted = false;
  bool keepPart = false;  // it ended short: the next attempt resumes
  // Sees every body byte as it arrives, on the main loop (a pack's stream
  // hasher).
  std::function<void(const uint8_t*, size_t)> onBytes;
  // The flush and rename of a complete download, off the main loop: syncing
  // tens of megabytes takes longer than a frame. Yields the error, if any.
  std::future<std::string> committing;

  std::string caFile;
  std::string abortReason;  // why a callback stopped the transfer
#ifdef __EMSCRIPTEN__
  emscripten_fetch_t* fetch = nullptr;
  // A download to a file comes in ranges, one fetch each: the part file
  // held this many bytes when the running one was asked for.
  int64_t chunkFrom = 0;
  std::string rangeHeader, ifRangeHeader;  // of the running fetch
#else
  curl_slist* extraHeaders = nullptr;
  CURL* easy = nullptr;
  char errorBuffer[CURL_ERROR_SIZE] = {};
#endif
};

class HttpEngine {
 public:
  HttpEngine();
  ~HttpEngine();
  HttpEngine(const HttpEngine&) = delete;
  HttpEngine& operator=(const HttpEngine&) = delete;

  // Starts a transfer; one that cannot start is done at once with its error.
  // `local`: a file:// address of a stored file; only then is the file
  // scheme allowed, and never for any other address or a redirect.
  HttpTransfer& Start(uint64_t id, std::string url, bool head, std::string path, const HttpSettings& settings,
                      bool local = false, std::string method = {}, bool resumable = false);
  // A transfer that is done at once with `error`.
  HttpTransfer& StartFailed(uint64_t id, std::string url, std::string error);
  void Poll();
  void Wait(int maxMilliseconds);
  HttpTransfer* Find(uint64_t id) const;
  void Release(uint64_t id);
  size_t running() const { return running_; }

 private:
#ifdef __EMSCRIPTEN__
  friend struct FetchCallbacks;
  void Finish(HttpTransfer& t);
  void FinishRange(HttpTransfer& t);
  bool FetchRange(HttpTransfer& t);
  bool StartFetch(HttpTransfer& t, const std::string& verb, const char* const* headers);
#else
  void Finish(HttpTransfer& t, CURLcode code);
#endif
  // A new transfer's common fields (http_engine_common.cpp); done at once
  // when another download to the same file runs.
  HttpTransfer& Open(uint64_t id, std::string url, bool head, std::string path, const HttpSettings& s, bool local,
                     std::string method);
  void Complete(HttpTransfer& t, std::string error);
  void Detach(HttpTransfer& t);
  void CheckCommits();
  static void Discard(HttpTransfer& t);  // the part file and its tag go
  // A failed download's part file is closed and kept (keepPart) or goes.
  static void ClosePart(HttpTransfer& t);
  // A released or abandoned download's part file is closed; only a
  // resumable one stays.
  static void LeavePart(HttpTransfer& t);

#ifndef __EMSCRIPTEN__
  CURLM* multi_ = nullptr;
#endif
  std::map<uint64_t, std::unique_ptr<HttpTransfer>> transfers_;
  size_t running_ = 0;
};

}  // namespace kudak::detail
