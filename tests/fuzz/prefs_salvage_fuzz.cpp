// Any bytes given as a damaged preference file: the salvage reads what it
// can and passes on only rows a Set could have written, never a crash.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/io/detail/prefs_salvage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kudak::detail;
  Salvage s = SalvageImage(std::vector<uint8_t>(data, data + size));
  for (const auto& [key, row] : s.rows) {
    const bool typed = (row.kind == kInt && std::holds_alternative<int64_t>(row.value)) ||
                       (row.kind == kFloat && std::holds_alternative<double>(row.value)) ||
                       (row.kind == kString && std::holds_alternative<std::string>(row.value));
    if (!typed) std::abort();
  }
  for (const ValuedKey& v : kValuedKeys)
    if (auto it = s.rows.find(std::string(v.key)); it != s.rows.end() && it->second.kind != v.kind) std::abort();
  return 0;
}
