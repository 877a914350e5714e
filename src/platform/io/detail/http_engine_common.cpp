// What the desktop's and the browser's transfer engines share: a transfer's
// opening, a failed start, finding one, and the header comparisons.
#include <cctype>

#include "platform/io/detail/http_engine.h"

namespace kudak::detail {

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
