/*
 * Connects request handles to the transfers held by the engine. Starting a request draws a fresh
 * id, registers a transfer under it and returns a handle with that id alone. Each later question
 * to the handle looks the id up again through the current world's Http system, so no pointer to a
 * transfer is kept between calls. Addresses are checked before they reach the engine, and a
 * refused one is registered as a failed transfer, so callers handle both outcomes the same way.
 */
#include "platform/io/http.h"

#include <atomic>

#include "platform/core/application.h"
#include "platform/io/detail/http_engine.h"
#include "platform/core/log.h"
#include "platform/io/settings.h"

namespace kudak {
namespace {

// Incremented before use, so the first id is 1 and 0 stays free for a default-made handle.
std::atomic<uint64_t> g_nextRequestId{0};

const Files::Bytes& EmptyBody() {
  static const Files::Bytes empty;
  return empty;
}

Http* CurrentHttp() {
  World* w = World::Current();
  return w ? w->FindSystem<Http>() : nullptr;
}

}  // namespace

// --- HttpRequest

const detail::HttpTransfer* HttpRequest::Find() const {
  Http* http = id_ ? CurrentHttp() : nullptr;
  return http ? http->Find(id_) : nullptr;
}

// A lookup that finds nothing counts as done, so a sequence awaiting a request that gets released
// resumes instead of waiting for ever.
bool HttpRequest::isDone() const {
  const auto* t = Find();
  return !t || t->done;
}

float HttpRequest::progress() const {
  const auto* t = Find();
  if (!t) return 0;
  if (t->done && t->error.empty()) return 1;
  // An unknown size would divide by zero. With 300 of 1200 bytes the result is 0.25; a transfer
  // that failed there keeps that value, since only success gives 1 outright.
  if (t->expected <= 0) return 0;
  double p = static_cast<double>(t->received) / static_cast<double>(t->expected);
  return static_cast<float>(p < 0 ? 0 : p > 1 ? 1 : p);
}

int HttpRequest::status() const {
  const auto* t = Find();
  return t ? t->status : 0;
}

std::string HttpRequest::error() const {
  const auto* t = Find();
  if (!t) return "no such request (released, or from another world)";
  return t->error;
}

std::string HttpRequest::header(std::string_view name) const {
  const auto* t = Find();
  if (!t) return {};
  // The first match wins when a header occurs more than once.
  for (const auto& [key, value] : t->headers)
    if (detail::EqualsNoCase(key, name)) return value;
  return {};
}

const Files::Bytes& HttpRequest::body() const {
  const auto* t = Find();
  return t ? t->body : EmptyBody();
}

// Before the transfer is done this returns an empty body and takes nothing. Afterwards the body
// can be taken once; status and headers remain, and the request still needs Release.
Files::Bytes HttpRequest::TakeBody() {
  Http* http = id_ ? CurrentHttp() : nullptr;
  detail::HttpTransfer* t = http ? http->Find(id_) : nullptr;
  if (!t || !t->done) return {};
  return std::move(t->body);
}

int64_t HttpRequest::bytesReceived() const {
  const auto* t = Find();
  return t ? t->received : 0;
}

void HttpRequest::Release() {
  if (Http* http = id_ ? CurrentHttp() : nullptr) http->Release(id_);
}

HttpRequest::operator bool() const { return Find() != nullptr; }

// --- Http

Http::Http(World& world) : WorldSystem(world), engine_(std::make_unique<detail::HttpEngine>()) {}
// Defined here because the unique_ptr needs the complete HttpEngine type to delete it, and the
// header only declares it.
Http::~Http() = default;

namespace {
constexpr const char* kWebOnly = "refused: only http and https addresses are fetched";
}

HttpRequest Http::Get(std::string_view url) {
  if (!IsWebAddress(url)) return Refuse(url, false, kWebOnly);
  return Start(url, false, {});
}

HttpRequest Http::Head(std::string_view url) {
  if (!IsWebAddress(url)) return Refuse(url, true, kWebOnly);
  return Start(url, true, {});
}

HttpRequest Http::Delete(std::string_view url) {
  if (!IsWebAddress(url)) return Refuse(url, false, kWebOnly);
  return Start(url, false, {}, FileCommit::Flushed, {}, false, "DELETE");
}

HttpRequest Http::GetToFile(std::string_view url, std::string path, FileCommit commit,
                            std::function<void(const uint8_t*, size_t)> onBytes, PartialDownload partial) {
  if (!IsWebAddress(url)) return Refuse(url, false, kWebOnly);
  if (path.empty()) return Refuse(url, false, "no target file for the download");
  return Start(url, false, std::move(path), commit, std::move(onBytes), false, {}, partial);
}

HttpRequest Http::GetStoredFile(std::string_view path) {
  if (path.empty() || path.front() != '/') return Refuse(path, false, "a stored file is read by its absolute path");
  // Each path segment percent-encoded, so '#', '?' or '%' in a name stay
  // part of the name.
  std::string url = "file://";
  size_t from = 1;
  while (from <= path.size()) {
    size_t slash = path.find('/', from);
    if (slash == std::string_view::npos) slash = path.size();
    url += "/" + UrlEncode(path.substr(from, slash - from));
    from = slash + 1;
  }
  return Start(url, false, {}, FileCommit::Flushed, {}, true);
}

// The caller gets an ordinary id whose error() is `why`, and releases it like any other.
HttpRequest Http::Refuse(std::string_view url, bool head, const std::string& why) {
  uint64_t id = ++g_nextRequestId;
  engine_->StartFailed(id, std::string(url), why);
  Log::Warning(std::string(head ? "HEAD " : "GET ") + UrlForLog(url) + " failed: " + why);
  return HttpRequest(id);
}

HttpRequest Http::Start(std::string_view url, bool head, std::string path, FileCommit commit,
                        std::function<void(const uint8_t*, size_t)> onBytes, bool local, std::string method,
                        PartialDownload partial) {
  uint64_t id = ++g_nextRequestId;
  const HttpSettings& s = world().System<Settings>().http;
  // Taken before `method` is moved into the engine, because the log lines below still need it.
  const std::string verb = !method.empty() ? method : head ? "HEAD" : "GET";
  auto& t = engine_->Start(id, std::string(url), head, std::move(path), s, local, std::move(method),
                           partial == PartialDownload::Resumed);
  t.flush = commit == FileCommit::Flushed;
  t.onBytes = std::move(onBytes);
  // The engine can hand back a transfer that has already failed; its id is returned all the same,
  // and the caller learns of it through error().
  if (t.done && !t.error.empty())
    Log::Warning(verb + " " + UrlForLog(url) + " failed: " + t.error);
  else if (t.resumeFrom > 0)
    Log::Info(verb + " " + UrlForLog(url) + " from byte " + std::to_string(t.resumeFrom) + ", where the last attempt ended");
  else
    Log::Debug(verb + " " + UrlForLog(url));
  return HttpRequest(id);
}

void Http::Poll() { engine_->Poll(); }
void Http::Wait(int maxMilliseconds) { engine_->Wait(maxMilliseconds); }
size_t Http::runningCount() const { return engine_->running(); }
detail::HttpTransfer* Http::Find(uint64_t id) const { return engine_->Find(id); }
void Http::Release(uint64_t id) { engine_->Release(id); }

std::string UrlEncode(std::string_view value) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Three characters per byte is the worst case, so the string never grows while it is filled.
  out.reserve(value.size() * 3);
  // Unsigned, so that a byte above 127 shifts down to a table index from 0 to 15: 0xC3 gives
  // "%C3". A negative char would index outside the table.
  for (unsigned char c : value) {
    bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                c == '_' || c == '~';
    if (keep) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string UrlForLog(std::string_view url) {
  // With neither mark present, `cut` is npos and substr keeps the whole address.
  size_t cut = url.find_first_of("?#");
  return std::string(url.substr(0, cut));
}

}  // namespace kudak
