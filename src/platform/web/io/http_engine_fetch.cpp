// The HTTP engine of the browser build: each transfer is one fetch of the
// browser's, whose callbacks arrive on the page's event loop between
// frames. Bodies are held in memory until the response is complete, then
// seen by onBytes and, for a download, written under a temporary name and
// renamed, so a failed download leaves nothing. Redirects, timeouts of the
// connection and certificates are the browser's; a relative address is
// taken relative to the page.
#include <emscripten.h>
#include <emscripten/fetch.h>

#include <cctype>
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
    if (f->totalBytes > 0) t->expected = static_cast<int64_t>(f->totalBytes);
    t->received = static_cast<int64_t>(f->dataOffset + f->numBytes);
  }
};

HttpEngine::HttpEngine() = default;

HttpEngine::~HttpEngine() {
  for (auto& [id, t] : transfers_) Detach(*t);
  transfers_.clear();
}

// The fetch engine downloads whole: a download the link cut starts over
// (`resumable` is the desktop engine's).
HttpTransfer& HttpEngine::Start(uint64_t id, std::string url, bool head, std::string path,
                                const HttpSettings& s, bool local, std::string method, bool /*resumable*/) {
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

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::string verb = head ? "HEAD" : t.method.empty() ? "GET" : t.method;
  std::strncpy(attr.requestMethod, verb.c_str(), sizeof attr.requestMethod - 1);
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.onsuccess = FetchCallbacks::OnDone;
  attr.onerror = FetchCallbacks::OnDone;
  attr.onprogress = FetchCallbacks::OnProgress;
  attr.userData = &t;
  // The browser keeps its own connection timeouts; there is no low-speed
  // rule, so a pack's download is never cut by a whole-transfer limit.
  attr.timeoutMSecs = 0;
  t.fetch = emscripten_fetch(&attr, t.url.c_str());
  if (!t.fetch) {
    Complete(t, "cannot start a transfer");
    return t;
  }
  FetchCallbacks::EngineOf(t.fetch) = this;
  return t;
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
  transfers_.erase(it);
}

void HttpEngine::Finish(HttpTransfer& t) {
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
  if (error.empty() && !t.target.empty()) {
    if (std::string parent = ParentOf(t.target); !parent.empty()) Files::MakeDirectories(parent);
    if (!Files::WriteAtomic(t.temp, t.body)) error = "cannot write " + t.temp;
    else if (!Files::Rename(t.temp, t.target)) error = "cannot rename " + t.temp + " to " + t.target;
    if (!error.empty()) Files::Remove(t.temp);
    t.body.clear();
  }
  Complete(t, std::move(error));
}

void HttpEngine::CheckCommits() {}

// Marks the transfer done; an empty error is success.
void HttpEngine::Complete(HttpTransfer& t, std::string error) {
  if (t.done) return;
  if (!error.empty()) t.body.clear();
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
