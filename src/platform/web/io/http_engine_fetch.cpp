// The HTTP engine of the browser build: each transfer is a fetch of the
// browser's, whose callbacks arrive on the page's event loop between
// frames. The browser's fetch hands a body over only once it is complete
// (no streaming in this emscripten), so a download to a file comes in
// ranges of kRangeBytes, one fetch each, each written to the part file as
// it arrives: a cut link loses at most the range that was running, and a
// resumable download's next attempt asks for the rest with If-Range, as
// the desktop engine does. Redirects, timeouts of the connection and
// certificates are the browser's; a relative address is taken relative to
// the page.
#include <emscripten.h>
#include <emscripten/fetch.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/io/detail/http_engine.h"

namespace kudak::detail {

namespace {

void ReadHeaders(HttpTransfer& t, emscripten_fetch_t* f) {
  t.headers.clear();
  size_t length = emscripten_fetch_get_response_headers_length(f);
  if (length == 0) return;
  std::string text(length + 1, '\0');
  emscripten_fetch_get_response_headers(f, text.data(), text.size());
  char** pairs = emscripten_fetch_unpack_response_headers(text.c_str());
  if (!pairs) return;
  for (char** p = pairs; p[0] && p[1]; p += 2) {
    std::string_view name = p[0], value = p[1];
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\r' || value.back() == '\n')) value.remove_suffix(1);
    t.headers.emplace_back(std::string(name), std::string(value));
  }
  emscripten_fetch_free_unpacked_response_headers(pairs);
}

// Big enough that a pack takes few round trips, small enough that a cut
// link costs little and the body held in the page's memory stays small.
constexpr int64_t kRangeBytes = int64_t{1} << 20;

std::string HeaderOf(const HttpTransfer& t, std::string_view name) {
  for (const auto& [n, value] : t.headers)
    if (EqualsNoCase(n, name)) return value;
  return {};
}

// The whole file's size from "bytes first-last/size"; -1 when not given.
int64_t RangeTotal(const std::string& range) {
  size_t slash = range.rfind('/');
  if (slash == std::string::npos || slash + 1 >= range.size() || range.size() - slash > 19) return -1;
  int64_t n = 0;
  for (char c : range.substr(slash + 1)) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

// The fetch callbacks, friends of the engine: they finish the transfer they
// carry (userData) and never outlive it (Detach closes the fetch first).
struct FetchCallbacks {
  static HttpEngine*& EngineOf(emscripten_fetch_t* f) { return Engines()[f]; }
  static std::map<emscripten_fetch_t*, HttpEngine*>& Engines() {
    static std::map<emscripten_fetch_t*, HttpEngine*> engines;
    return engines;
  }
  static void OnDone(emscripten_fetch_t* f) {
    auto it = Engines().find(f);
    if (it == Engines().end()) return;
    HttpEngine* engine = it->second;
    auto* t = static_cast<HttpTransfer*>(f->userData);
    engine->Finish(*t);
  }
  static void OnProgress(emscripten_fetch_t* f) {
    auto* t = static_cast<HttpTransfer*>(f->userData);
    int64_t arrived = static_cast<int64_t>(f->dataOffset + f->numBytes);
    if (!t->target.empty()) {
      // A range of a download: its size is the range's, not the file's.
      if (t->bodyStarted) t->received = t->chunkFrom + arrived;
      return;
    }
    if (f->totalBytes > 0) t->expected = static_cast<int64_t>(f->totalBytes);
    t->received = arrived;
  }
};

HttpEngine::HttpEngine() = default;

HttpEngine::~HttpEngine() {
  for (auto& [id, t] : transfers_) {
    Detach(*t);
    LeavePart(*t);
  }
  transfers_.clear();
}

HttpTransfer& HttpEngine::Start(uint64_t id, std::string url, bool head, std::string path,
                                const HttpSettings& s, bool local, std::string method, bool resumable) {
  HttpTransfer& t = Open(id, std::move(url), head, std::move(path), s, local, std::move(method));
  if (t.done) return t;

  if (local) {
    // A stored file, read from the page's own file system.
    std::string file = t.url.substr(t.url.find("://") == std::string::npos ? 0 : t.url.find("://") + 3);
    auto bytes = Files::Read(file);
    if (!bytes) {
      Complete(t, "cannot read " + file);
      return t;
    }
    t.status = 200;
    t.expected = t.received = static_cast<int64_t>(bytes->size());
    t.body = std::move(*bytes);
    Finish(t);
    return t;
  }

  // Under node (the scenario runner) there is no browser to fetch with:
  // every address is unreachable, as on a machine with no network.
  // The refusal arrives at the next poll, as a refused connection does.
  if (EM_ASM_INT({ return typeof XMLHttpRequest === 'undefined'; })) {
    t.abortReason = "Couldn't connect to server";
    return t;
  }

  if (!t.target.empty()) {
    if (std::string parent = ParentOf(t.target); !parent.empty()) Files::MakeDirectories(parent);
    if (std::string error = OpenPart(t, resumable); !error.empty()) {
      Complete(t, std::move(error));
      return t;
    }
    t.chunkFrom = t.resumeFrom;
    if (!FetchRange(t)) Complete(t, "cannot start a transfer");
    return t;
  }

  if (!StartFetch(t, head ? "HEAD" : t.method.empty() ? "GET" : t.method, nullptr))
    Complete(t, "cannot start a transfer");
  return t;
}

// Starts T's fetch into memory, its callbacks finishing T. The browser
// keeps its own connection timeouts; there is no low-speed rule, so a
// pack's download is never cut by a whole-transfer limit.
bool HttpEngine::StartFetch(HttpTransfer& t, const std::string& verb, const char* const* headers) {
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strncpy(attr.requestMethod, verb.c_str(), sizeof attr.requestMethod - 1);
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.requestHeaders = headers;
  attr.onsuccess = FetchCallbacks::OnDone;
  attr.onerror = FetchCallbacks::OnDone;
  attr.onprogress = FetchCallbacks::OnProgress;
  attr.userData = &t;
  attr.timeoutMSecs = 0;
  t.fetch = emscripten_fetch(&attr, t.url.c_str());
  if (!t.fetch) return false;
  FetchCallbacks::EngineOf(t.fetch) = this;
  return true;
}

// Asks for the next range of a download: from the part's end, and only from
// the file the part came from (If-Range with its tag; a server whose file
// changed answers with the whole new one).
bool HttpEngine::FetchRange(HttpTransfer& t) {
  const std::string& tag = t.bodyStarted ? t.answerTag : t.resumeTag;
  t.rangeHeader = "bytes=" + std::to_string(t.chunkFrom) + "-" + std::to_string(t.chunkFrom + kRangeBytes - 1);
  t.ifRangeHeader = tag;
  const char* headers[] = {"Range", t.rangeHeader.c_str(), tag.empty() ? nullptr : "If-Range",
                           t.ifRangeHeader.c_str(), nullptr};
  return StartFetch(t, "GET", headers);
}

// One range of a download has ended: written to the part file, then the
// next is asked for, or the file is whole and goes in place.
void HttpEngine::FinishRange(HttpTransfer& t) {
  emscripten_fetch_t* f = t.fetch;
  t.status = f->status;
  ReadHeaders(t, f);
  std::string error;
  const std::string range = HeaderOf(t, "content-range");
  const bool whole = t.status != 206;
  if (t.status == 0) {
    // The browser says no more than that the fetch failed.
    error = t.bodyStarted ? "the connection ended in the middle of the download"
                          : "cannot connect, or the connection ended in the first answer";
  } else if (t.status >= 400) {
    error = "HTTP status " + std::to_string(t.status);
  } else if (!t.bodyStarted) {
    t.answerStatus = t.status;
    t.answerTag = HeaderOf(t, "etag");
    if (!BeginBody(t)) error = t.abortReason;
    else if (!whole && !range.starts_with("bytes " + std::to_string(t.resumeFrom) + "-"))
      error = t.abortReason = "the server sent another part (" + range + ") than the one from byte " +
                              std::to_string(t.resumeFrom);
    t.chunkFrom = t.resumeFrom;
  } else if (whole || !range.starts_with("bytes " + std::to_string(t.chunkFrom) + "-")) {
    // Only the first answer may send the whole file: a later one means it
    // changed on the server between two ranges.
    error = t.abortReason = "the file changed on the server while it downloaded";
  }
  const auto* data = reinterpret_cast<const uint8_t*>(f->data);
  const auto size = static_cast<int64_t>(f->numBytes);
  if (error.empty() && t.chunkFrom + size > t.maxBody)
    error = t.abortReason = "body larger than the limit of " + std::to_string(t.maxBody) + " bytes";
  if (error.empty()) {
    if (t.onBytes && size > 0) t.onBytes(data, static_cast<size_t>(size));
    if (!WritePart(t, data, static_cast<size_t>(size))) error = t.abortReason;
  }
  Detach(t);
  if (!error.empty()) {
    t.keepPart = WorthResuming(t, error);
    Complete(t, std::move(error));
    return;
  }
  t.chunkFrom += size;
  t.received = t.chunkFrom;
  t.expected = whole ? t.chunkFrom : RangeTotal(range);
  if (t.expected > t.maxBody) {
    t.abortReason = "body larger than the limit of " + std::to_string(t.maxBody) + " bytes";
    Complete(t, t.abortReason);
    return;
  }
  // Without the file's size a short range is its end.
  const bool more = !whole && (t.expected >= 0 ? t.chunkFrom < t.expected : size == kRangeBytes);
  if (more && size > 0) {
    if (!FetchRange(t)) {
      t.keepPart = WorthResuming(t, "cannot start a transfer");
      Complete(t, "cannot start a transfer");
    }
    return;
  }
  if (more) {
    t.keepPart = WorthResuming(t, "cut short");
    Complete(t, "body cut short: " + std::to_string(t.chunkFrom) + " of " + std::to_string(t.expected) + " bytes");
    return;
  }
  if (::close(t.fd) != 0) error = "cannot write " + t.temp + ": " + std::strerror(errno);
  t.fd = -1;
  if (error.empty() && !Files::Rename(t.temp, t.target)) error = "cannot rename " + t.temp + " to " + t.target;
  if (!error.empty()) ::unlink(t.temp.c_str());
  ::unlink(TagPath(t).c_str());
  Complete(t, std::move(error));
}

// The browser runs the transfers; their ends arrive as callbacks.
void HttpEngine::Poll() {
  for (auto& [id, t] : transfers_)
    if (!t->done && !t->fetch && !t->abortReason.empty()) Complete(*t, t->abortReason);
}

void HttpEngine::Wait(int) {}

void HttpEngine::Release(uint64_t id) {
  auto it = transfers_.find(id);
  if (it == transfers_.end()) return;
  HttpTransfer& t = *it->second;
  if (!t.done) --running_;
  Detach(t);
  LeavePart(t);
  transfers_.erase(it);
}

void HttpEngine::Finish(HttpTransfer& t) {
  if (t.fetch && !t.target.empty()) {
    FinishRange(t);
    return;
  }
  std::string error;
  if (t.fetch) {
    emscripten_fetch_t* f = t.fetch;
    t.status = f->status;
    ReadHeaders(t, f);
    t.received = static_cast<int64_t>(f->numBytes);
    if (t.status == 0) error = f->statusText[0] ? f->statusText : "cannot connect";
    else if (t.status >= 400) error = "HTTP status " + std::to_string(t.status);
    else if (t.received > t.maxBody)
      error = "body larger than the limit of " + std::to_string(t.maxBody) + " bytes";
    if (error.empty() && !t.head)
      t.body.assign(reinterpret_cast<const uint8_t*>(f->data), reinterpret_cast<const uint8_t*>(f->data) + f->numBytes);
    Detach(t);
  }
  if (error.empty() && t.onBytes && !t.body.empty()) t.onBytes(t.body.data(), t.body.size());
  Complete(t, std::move(error));
}

void HttpEngine::CheckCommits() {}

// Marks the transfer done; an empty error is success.
void HttpEngine::Complete(HttpTransfer& t, std::string error) {
  if (t.done) return;
  if (!error.empty()) {
    t.body.clear();
    ClosePart(t);
  }
  t.error = std::move(error);
  t.done = true;
  --running_;
}

void HttpEngine::Detach(HttpTransfer& t) {
  if (!t.fetch) return;
  FetchCallbacks::Engines().erase(t.fetch);
  emscripten_fetch_close(t.fetch);
  t.fetch = nullptr;
}

}  // namespace kudak::detail
