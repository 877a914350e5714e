// What the desktop's and the browser's transfer engines share: a transfer's
// opening, a failed start, finding one, the header comparisons, and a
// download's part file: what an attempt keeps, and how the next one goes
// on from it.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/io/detail/http_engine.h"

namespace kudak::detail {

// Each char goes through unsigned char first, since std::tolower is undefined for negative values
// other than EOF. An empty prefix matches every string.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && StartsWithNoCase(a, b); }

HttpTransfer& HttpEngine::Open(uint64_t id, std::string url, bool head, std::string path, const HttpSettings& s,
                               bool local, std::string method) {
  // The transfer enters the map before the search for a rival download, so a refused one can still
  // be found by its id. A refused transfer keeps target and temp empty and so never names the part
  // file the running download is writing.
  auto owned = std::make_unique<HttpTransfer>();
  HttpTransfer& t = *owned;
  transfers_[id] = std::move(owned);
  t.id = id;
  t.url = std::move(url);
  t.head = head;
  t.method = std::move(method);
  t.fileScheme = local;
  t.maxBody = s.maxBodyBytes;
  ++running_;
  if (path.empty()) return t;
  for (auto& [otherId, other] : transfers_)
    if (otherId != id && !other->done && other->target == path) {
      Complete(t, "a download to " + path + " is already running");
      return t;
    }
  t.target = std::move(path);
  t.temp = t.target + ".part";
  return t;
}

// "packs/a/b.bin" gives "packs/a"; "/b.bin" and "b.bin" both give "".
std::string ParentOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

std::string TagPath(const HttpTransfer& t) { return t.temp + ".tag"; }

std::string OpenPart(HttpTransfer& t, bool resumable) {
  t.resumable = resumable;
  // The part of an earlier attempt is kept only with the tag it came with.
  std::string tag = resumable ? Files::ReadText(TagPath(t)).value_or("") : "";
  if (tag.find_first_of("\r\n") != std::string::npos) tag.clear();  // it goes into a header line
  // Opened for reading too, because BeginBody may read the kept bytes back. Without a usable tag
  // the old bytes are truncated, as nothing could tell which version of the file they belong to.
  t.fd = ::open(t.temp.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | (tag.empty() ? O_TRUNC : 0), 0644);
  if (t.fd < 0) return "cannot write " + t.temp + ": " + std::strerror(errno);
  // Seeking to the end both measures the part and leaves the offset where the next write must
  // append. A result of 0 or a failed seek leaves resumeFrom at 0, so the download starts from the
  // beginning.
  off_t kept = tag.empty() ? 0 : ::lseek(t.fd, 0, SEEK_END);
  if (kept > 0) {
    t.resumeFrom = kept;
    t.resumeTag = tag;
  } else if (::ftruncate(t.fd, 0) != 0) {
    return "cannot write " + t.temp + ": " + std::strerror(errno);
  }
  return {};
}

// The bytes kept are fed to onBytes first, so its hash covers the whole
// file.
bool BeginBody(HttpTransfer& t) {
  t.bodyStarted = true;
  if (t.fd < 0 || !t.resumable) return true;
  // Without a tag in the answer the stored one is removed, and WorthResuming then refuses to keep
  // this part.
  if (t.answerTag.empty()) ::unlink(TagPath(t).c_str());
  else Files::WriteAtomic(TagPath(t), t.answerTag);
  if (t.resumeFrom > 0 && t.answerStatus == 206) {
    std::string range;
    for (const auto& [name, value] : t.headers)
      if (EqualsNoCase(name, "content-range")) range = value;
    // The dash closes the number: with 1000 bytes kept, "bytes 1000-" must match, while "bytes
    // 10000-" must not.
    if (!range.starts_with("bytes " + std::to_string(t.resumeFrom) + "-")) {
      t.abortReason = "the server sent another part (" + range + ") than the rest from byte " +
                      std::to_string(t.resumeFrom);
      return false;
    }
    if (t.onBytes) {
      std::vector<uint8_t> kept(size_t{1} << 20);
      for (int64_t at = 0; at < t.resumeFrom;) {
        // pread leaves the file offset alone, so it still stands at the end of the kept bytes when
        // new ones are written. Zero means the file is shorter than resumeFrom, which also stops
        // the resume.
        ssize_t n = ::pread(t.fd, kept.data(), static_cast<size_t>(std::min<int64_t>(kept.size(), t.resumeFrom - at)), at);
        if (n <= 0) {
          t.abortReason = "cannot read " + t.temp + " to resume it";
          return false;
        }
        t.onBytes(kept.data(), static_cast<size_t>(n));
        at += n;
      }
    }
    // A 206 counts only the remainder in its Content-Length: with 600 bytes kept and 400 to come,
    // received starts at 600 and expected becomes 1000. An unknown length stays -1.
    t.received = t.resumeFrom;
    if (t.expected >= 0) t.expected += t.resumeFrom;
    return true;
  }
  if (t.resumeFrom > 0) {
    // Truncating does not move the offset; without the seek the new body would start after a gap
    // of zeros as long as the old part.
    if (::ftruncate(t.fd, 0) != 0 || ::lseek(t.fd, 0, SEEK_SET) != 0) {
      t.abortReason = "cannot empty " + t.temp + ": " + std::strerror(errno);
      return false;
    }
    t.resumeFrom = 0;
  }
  return true;
}

// A write may take only some of the bytes, so the loop goes on from where it stopped. A signal
// before any byte was written just repeats the call, and a result of 0 counts as failure, so the
// loop cannot spin.
bool WritePart(HttpTransfer& t, const uint8_t* p, size_t left) {
  while (left > 0) {
    ssize_t n = ::write(t.fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      t.abortReason = "cannot write " + t.temp + ": " + std::strerror(errno);
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

bool WritePending(HttpTransfer& t) {
  bool ok = WritePart(t, t.pending.data(), t.pending.size());
  // Cleared even after a failure, since some of the bytes may already be in the file and a second
  // try would append them twice.
  t.pending.clear();
  return ok;
}

// A status of 0, when no answer came, still passes; 404 does not. Any abortReason rules the part
// out, whichever callback set it.
bool WorthResuming(const HttpTransfer& t, const std::string& error) {
  return t.resumable && !error.empty() && t.status < 400 && t.abortReason.empty() && Files::Exists(TagPath(t));
}

void HttpEngine::Discard(HttpTransfer& t) {
  ::unlink(t.temp.c_str());
  if (t.resumable) ::unlink(TagPath(t).c_str());
}

void HttpEngine::ClosePart(HttpTransfer& t) {
  if (t.fd < 0) return;
  // keepPart must be decided before this call. The buffered bytes are written first so that the
  // next attempt resumes after them; if that fails, the part is dropped instead.
  if (t.keepPart && !WritePending(t)) t.keepPart = false;
  ::close(t.fd);
  t.fd = -1;
  if (!t.keepPart) Discard(t);
}

// Unlike ClosePart, this does not write the pending bytes. OpenPart measures the file itself, so a
// later attempt simply asks for them again.
void HttpEngine::LeavePart(HttpTransfer& t) {
  if (t.fd < 0) return;
  ::close(t.fd);
  t.fd = -1;
  if (!t.resumable) Discard(t);
}

// The failed transfer is stored like any other, so its caller reads the error through Find and
// must Release it too.
HttpTransfer& HttpEngine::StartFailed(uint64_t id, std::string url, std::string error) {
  auto owned = std::make_unique<HttpTransfer>();
  HttpTransfer& t = *owned;
  transfers_[id] = std::move(owned);
  t.id = id;
  t.url = std::move(url);
  ++running_;
  Complete(t, std::move(error));
  return t;
}

HttpTransfer* HttpEngine::Find(uint64_t id) const {
  auto it = transfers_.find(id);
  return it == transfers_.end() ? nullptr : it->second.get();
}

}  // namespace kudak::detail
