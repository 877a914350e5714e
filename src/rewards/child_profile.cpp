#include "rewards/child_profile.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/io/prefs.h"

namespace kudak {
namespace {

// Code points that show nothing, or change how the rest of a line shows.
bool Invisible(uint32_t cp) {
  return cp < 0x20 || (cp >= 0x7f && cp <= 0xa0) || cp == 0xad || cp == 0x34f || cp == 0x61c || cp == 0x115f ||
         cp == 0x1160 || cp == 0x1680 || cp == 0x17b4 || cp == 0x17b5 || cp == 0x180e ||
         (cp >= 0x2000 && cp <= 0x200f) ||  // spaces of other widths, zero-width characters, direction marks
         (cp >= 0x2028 && cp <= 0x202f) ||  // line and paragraph separators, embeddings and overrides
         (cp >= 0x205f && cp <= 0x206f) ||  // word joiner, invisible operators, isolates
         cp == 0x3000 || cp == 0x3164 || (cp >= 0xfe00 && cp <= 0xfe0f) || cp == 0xfeff || cp == 0xffa0 ||
         (cp >= 0xfff0 && cp <= 0xfffb) || cp == 0xfffe || cp == 0xffff || (cp >= 0x1bca0 && cp <= 0x1bca3) ||
         (cp >= 0x1d173 && cp <= 0x1d17a) || (cp >= 0xe0000 && cp <= 0xe0fff);
}

// The code points of valid UTF-8; nullopt otherwise.
std::optional<std::vector<uint32_t>> Decode(std::string_view s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return std::nullopt;
    uint32_t cp = n == 1 ? c : c & (0x7f >> n);
    for (size_t k = 1; k < n; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 2) return std::nullopt;
      cp = (cp << 6) | (cc & 0x3f);
    }
    static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return std::nullopt;
    out.push_back(cp);
    i += n;
  }
  return out;
}

}  // namespace

bool ChildProfile::ShowsAsText(std::string_view text) {
  constexpr uint32_t kSpace = 0x20, kNonJoiner = 0x200c;
  const auto cps = Decode(text);
  if (!cps) return false;
  bool shown = false;
  for (size_t i = 0; i < cps->size(); ++i) {
    const uint32_t cp = (*cps)[i];
    if (cp == kNonJoiner) {
      const bool inWord = i > 0 && i + 1 < cps->size() && (*cps)[i - 1] != kSpace && (*cps)[i - 1] != kNonJoiner &&
                          (*cps)[i + 1] != kSpace && (*cps)[i + 1] != kNonJoiner;
      if (!inWord) return false;
      continue;
    }
    if (Invisible(cp)) return false;
    if (cp != kSpace) shown = true;
  }
  return shown;
}

ChildProfile ChildProfile::Read(World& world) {
  Prefs& p = world.System<Prefs>();
  ChildProfile c;
  c.childName = p.GetString(kName);
  c.childAge = p.GetString(kAge);
  c.city = p.GetString(kCity);
  c.phoneNumber = p.GetString(kPhone);
  c.consent = p.GetInt(kConsent) == 1;
  return c;
}

void ChildProfile::Write(World& world) const {
  Prefs& p = world.System<Prefs>();
  p.SetString(kName, childName);
  p.SetString(kAge, childAge);
  p.SetString(kCity, city);
  p.SetString(kPhone, phoneNumber);
  p.SetInt(kConsent, consent ? 1 : 0);
}

void ChildProfile::Forget(World& world) {
  Prefs& p = world.System<Prefs>();
  for (const char* key : kAllKeys) p.DeleteKey(key);
}

bool ChildProfile::AnyStored(World& world) {
  Prefs& p = world.System<Prefs>();
  for (const char* key : kAllKeys)
    if (p.HasKey(key)) return true;
  return false;
}

}  // namespace kudak
