#include "platform/io/detail/http_engine.h"

#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string_view>

namespace kudak::detail {

namespace {

// Line ends are cut from the back only, which takes the CR LF off a header line.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<HttpTransfer*>(user);
  size_t len = size * count;
  std::string_view line = Trim(std::string_view(data, len));
  if (line.starts_with("HTTP/")) {  // a new response (after a redirect or 100 Continue)
    t.headers.clear();
    t.expected = -1;
    t.answerTag.clear();
    size_t space = line.find(' ');
    t.answerStatus = space == std::string_view::npos ? 0 : std::atoi(std::string(line.substr(space + 1, 3)).c_str());
    return len;
  }
  size_t colon = line.find(':');
  if (colon == std::string_view::npos) return len;
  std::string_view name = Trim(line.substr(0, colon));
  std::string_view value = Trim(line.substr(colon + 1));
  t.headers.emplace_back(std::string(name), std::string(value));
  if (EqualsNoCase(name, "etag")) t.answerTag = value;
  if (EqualsNoCase(name, "content-length")) {
    int64_t n = 0;
    bool ok = !value.empty() && value.size() < 19;
    for (char c : value) ok = ok && c >= '0' && c <= '9', n = n * 10 + (c - '0');
    if (ok) t.expected = n;
  }
  return len;
}

constexpr size_t kWriteBatch = size_t{1} << 20;

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<HttpTransfer*>(user);
  size_t len = size * count;
  if (!t.bodyStarted && !BeginBody(t)) return 0;
  if (t.received + static_cast<int64_t>(len) > t.maxBody) {
    t.abortReason = "body larger than the limit of " + std::to_string(t.maxBody) + " bytes";
    return 0;
  }
  if (t.onBytes) t.onBytes(reinterpret_cast<const uint8_t*>(data), len);
  if (t.fd >= 0) {
    // Gathered into large writes: curl hands bodies over 16 KB at a time,
    // and a system call for each is a measurable part of a download.
    t.pending.insert(t.pending.end(), data, data + len);
    if (t.pending.size() >= kWriteBatch && !WritePending(t)) return 0;
    // Start writing back each megabyte as it arrives, so the sync
    // before the rename waits for the last stretch only.
    constexpr int64_t kFlushStep = int64_t{1} << 20;
    int64_t written = t.received + static_cast<int64_t>(len);
    if (t.flush && written / kFlushStep != t.received / kFlushStep)
      ::sync_file_range(t.fd, written / kFlushStep * kFlushStep - kFlushStep, kFlushStep, SYNC_FILE_RANGE_WRITE);
  } else {
    if (t.body.empty() && t.expected > 0 && t.expected <= t.maxBody) t.body.reserve(static_cast<size_t>(t.expected));
    t.body.insert(t.body.end(), data, data + len);
  }
  t.received += static_cast<int64_t>(len);
  return len;
}

int OnProgress(void* user, curl_off_t total, curl_off_t, curl_off_t, curl_off_t) {
  auto& t = *static_cast<HttpTransfer*>(user);
  // A length already taken from a header wins; a total of 0 means unknown here.
  if (t.expected < 0 && total > 0) t.expected = total;  // file:// sizes arrive this way
  return 0;
}

// Adds the configured CA file to the system's trust store instead of
// replacing it, so a local back end's own certificate and public servers
// both verify.
CURLcode OnSslContext(CURL*, void* sslContext, void* user) {
  auto& t = *static_cast<HttpTransfer*>(user);
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
  if (X509_STORE_load_file(store, t.caFile.c_str()) != 1) {
    // Leftover entries in OpenSSL's per-thread error queue could be mistaken for the failure of a
    // later TLS call.
    ERR_clear_error();
    t.abortReason = "cannot read the CA file " + t.caFile;
    return CURLE_SSL_CACERT_BADFILE;
  }
  return CURLE_OK;
}

}  // namespace

HttpEngine::HttpEngine() {
  // curl's global set-up is process-wide and not thread-safe; the first
  // world to make requests does it, once.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  multi_ = curl_multi_init();
}

HttpEngine::~HttpEngine() {
  for (auto& [id, t] : transfers_) {
    if (t->committing.valid()) t->committing.wait();  // a complete download stays
    Detach(*t);
    LeavePart(*t);
  }
  transfers_.clear();
  if (multi_) curl_multi_cleanup(multi_);
}

HttpTransfer& HttpEngine::Start(uint64_t id, std::string url, bool head, std::string path,
                                const HttpSettings& s, bool local, std::string method, bool resumable) {
  HttpTransfer& t = Open(id, std::move(url), head, std::move(path), s, local, std::move(method));
  t.caFile = s.caFile;
  if (t.done) return t;

  if (!t.target.empty()) {
    if (std::string parent = ParentOf(t.target); !parent.empty()) Files::MakeDirectories(parent);
    if (std::string error = OpenPart(t, resumable); !error.empty()) {
      Complete(t, std::move(error));
      return t;
    }
  }

  CURL* e = curl_easy_init();
  if (!e) {
    Complete(t, "cannot start a transfer");
    return t;
  }
  t.easy = e;
  curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
  curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, local ? "file" : "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(s.maxRedirects));
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::ceil(s.connectTimeoutSeconds * 1000)));
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(s.lowSpeedBytesPerSecond));
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, std::max(1L, std::lround(s.lowSpeedSeconds)));
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(s.maxBodyBytes));
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(e, CURLOPT_USERAGENT, "kudak");
  // Fewer, larger reads for pack downloads; a game frame reads what the
  // socket holds without hundreds of small callbacks.
  curl_easy_setopt(e, CURLOPT_BUFFERSIZE, 256L * 1024);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
  if (head) curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  if (t.resumeFrom > 0) {
    // The rest, if the file is still the one the part came from; else the
    // server sends it whole (BeginBody tells which).
    std::string range = std::to_string(t.resumeFrom) + "-";
    curl_easy_setopt(e, CURLOPT_RANGE, range.c_str());
    t.extraHeaders = curl_slist_append(nullptr, ("If-Range: " + t.resumeTag).c_str());
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.extraHeaders);
  }
  if (!t.method.empty()) curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, t.method.c_str());
  if (!t.caFile.empty()) {
    curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, OnSslContext);
    curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, &t);
    // A cached trust store would carry this file over to requests made
    // after the setting changed.
    curl_easy_setopt(e, CURLOPT_CA_CACHE_TIMEOUT, 0L);
  }
  if (curl_multi_add_handle(multi_, e) != CURLM_OK) Complete(t, "cannot start a transfer");
  return t;
}

// Repeats while bytes keep arriving, but starts no new round once more than 2 ms have passed, so a
// fast download cannot hold the caller for long. Finish never erases an entry, which keeps the two
// sums of received comparable.
void HttpEngine::Poll() {
  if (running_ == 0) return;
  auto start = std::chrono::steady_clock::now();
  for (;;) {
    int64_t before = 0;
    for (auto& [id, t] : transfers_) before += t->received;
    int still = 0;
    curl_multi_perform(multi_, &still);
    int queued = 0;
    while (CURLMsg* m = curl_multi_info_read(multi_, &queued)) {
      if (m->msg != CURLMSG_DONE) continue;
      HttpTransfer* t = nullptr;
      curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &t);
      // The result is passed by value because Finish detaches the easy handle, and the message is
      // invalid after that.
      if (t) Finish(*t, m->data.result);
    }
    int64_t after = 0;
    for (auto& [id, t] : transfers_) after += t->received;
    if (running_ == 0 || after == before || std::chrono::steady_clock::now() - start > std::chrono::milliseconds(2))
      break;
  }
  CheckCommits();
}

void HttpEngine::Wait(int maxMilliseconds) {
  if (running_ == 0 || maxMilliseconds <= 0) return;
  // Downloads whose bytes are all in wait only for their file to be put in
  // place; with nothing left on the network curl would sleep the whole
  // time, so wait on that instead.
  HttpTransfer* committing = nullptr;
  // A single transfer still on the network rules out waiting on a commit. Waiting does not take
  // the result; the next Poll does that.
  for (auto& [id, t] : transfers_) {
    if (t->done) continue;
    if (t->easy) {
      committing = nullptr;
      break;
    }
    if (t->committing.valid() && !committing) committing = t.get();
  }
  if (committing) committing->committing.wait_for(std::chrono::milliseconds(maxMilliseconds));
  else curl_multi_poll(multi_, nullptr, 0, maxMilliseconds, nullptr);
}

void HttpEngine::Release(uint64_t id) {
  auto it = transfers_.find(id);
  if (it == transfers_.end()) return;
  HttpTransfer& t = *it->second;
  if (!t.done) --running_;
  if (t.committing.valid() && t.committing.get().empty()) ::unlink(t.target.c_str());  // released before done
  Detach(t);
  LeavePart(t);
  transfers_.erase(it);
}

void HttpEngine::Finish(HttpTransfer& t, CURLcode code) {
  long status = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  t.status = t.fileScheme && code == CURLE_OK ? 200 : static_cast<int>(status);
  std::string error;
  if (code != CURLE_OK) {
    if (!t.abortReason.empty()) error = t.abortReason;
    else if (t.errorBuffer[0]) error = t.errorBuffer;
    else error = curl_easy_strerror(code);
  } else if (t.status >= 400) {
    error = "HTTP status " + std::to_string(t.status);
  } else if (!t.head && t.expected >= 0 && t.received != t.expected) {
    error = "body cut short: " + std::to_string(t.received) + " of " + std::to_string(t.expected) + " bytes";
  }
  // A cut link or a timeout leaves bytes worth keeping; a refusal, a
  // body over the limit or a wrong part does not.
  // Without the server's tag for them the bytes cannot be resumed safely.
  t.keepPart = WorthResuming(t, error) && code != CURLE_FILESIZE_EXCEEDED;
  Detach(t);
  if (t.fd >= 0 && error.empty() && !WritePending(t)) error = t.abortReason;
  if (t.fd >= 0 && error.empty()) {
    // Done once the bytes are on disk and renamed into place (CheckCommits).
    t.committing = std::async(std::launch::async, [fd = t.fd, temp = t.temp, target = t.target, flush = t.flush] {
      std::string e;
      if (flush && ::fdatasync(fd) != 0) e = "cannot write " + temp + ": " + std::strerror(errno);
      if (::close(fd) != 0 && e.empty()) e = "cannot write " + temp + ": " + std::strerror(errno);
      if (e.empty() && !Files::Rename(temp, target)) e = "cannot rename " + temp + " to " + target;
      if (!e.empty()) ::unlink(temp.c_str());
      ::unlink((temp + ".tag").c_str());
      return e;
    });
    t.fd = -1;
    return;
  }
  Complete(t, std::move(error));
}

void HttpEngine::CheckCommits() {
  for (auto& [id, t] : transfers_)
    if (t->committing.valid() && t->committing.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
      Complete(*t, t->committing.get());
}

// Marks the transfer done; an empty error is success. A failed download
// leaves nothing on disk.
void HttpEngine::Complete(HttpTransfer& t, std::string error) {
  if (t.done) return;
  if (!error.empty()) ClosePart(t);
  if (!error.empty() && t.easy) Detach(t);
  t.error = std::move(error);
  t.done = true;
  --running_;
}

void HttpEngine::Detach(HttpTransfer& t) {
  if (!t.easy) return;
  curl_multi_remove_handle(multi_, t.easy);
  curl_easy_cleanup(t.easy);
  t.easy = nullptr;
  curl_slist_free_all(t.extraHeaders);
  t.extraHeaders = nullptr;
}

}  // namespace kudak::detail
