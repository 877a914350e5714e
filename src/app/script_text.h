// Words of a scenario line, shared by the runner and the script unroller.
#pragma once

#include <string_view>
#include <utility>

namespace kudak {

inline std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The first word and the rest of the line.
inline std::pair<std::string_view, std::string_view> Split(std::string_view s) {
  s = Trim(s);
  size_t sp = s.find_first_of(" \t");
  if (sp == std::string_view::npos) return {s, {}};
  return {s.substr(0, sp), Trim(s.substr(sp + 1))};
}

}  // namespace kudak
