// Readable names for the cases of a parameterised suite, so ctest lists
// the case ("Versions/PackManagerCleanUp.X/v3_8_cleans") rather than its
// index. GoogleTest takes letters, digits and '_' only: every other run of
// characters becomes one '_'.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace kudak::test {

inline std::string CaseName(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c))) out.push_back(c);
    else if (!out.empty() && out.back() != '_') out.push_back('_');
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  return out.empty() ? "Empty" : out;
}

}  // namespace kudak::test
