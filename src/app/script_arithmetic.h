// Integer arithmetic for scenario scripts' `$((EXPR))`: + - * / % and
// brackets over whole numbers, so a loop can say "10 coins per animal so
// far" as $((10 * ($i + 1))).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kudak {

// Empty, with `error` set, for anything else (or a division by zero).
std::optional<int64_t> EvaluateArithmetic(std::string_view expr, std::string& error);

}  // namespace kudak
