#include "mobile_number.h"

namespace kudak::server {
namespace {

// Persian (U+06F0..U+06F9) and Arabic-Indic (U+0660..U+0669) digits as
// ASCII; other bytes as they are.
std::string AsciiDigits(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char a = static_cast<unsigned char>(s[i]);
    unsigned char b = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0;
    if ((a == 0xDB && b >= 0xB0 && b <= 0xB9) || (a == 0xD9 && b >= 0xA0 && b <= 0xA9)) {
      out += static_cast<char>('0' + (b & 0x0F));
      ++i;
    } else {
      out += static_cast<char>(a);
    }
  }
  return out;
}

bool AllDigits(const std::string& s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::string NormalizeMobile(const std::string& mobile) {
  std::string m = AsciiDigits(mobile);
  std::string national;  // the ten digits after the leading 0: 9xxxxxxxxx
  for (const char* prefix : {"+98", "0098", "98", "0", ""}) {
    std::string p = prefix;
    if (m.starts_with(p) && m.size() == p.size() + 10 && m[p.size()] == '9') {
      national = m.substr(p.size());
      break;
    }
  }
  return !national.empty() && AllDigits(national) ? "0" + national : m;
}

}  // namespace kudak::server
