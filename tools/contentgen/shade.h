// Lighter and darker tints of a table's colour, for the gradients and rims
// that make flat pieces, cards and words look friendly without every table
// entry spelling out three colours.
#pragma once

#include <string>

#include "node.h"

namespace contentgen {

// The colour at `n` ("#rgb", "#rrggbb", "#rrggbbaa") moved towards white by
// k (0..1), or towards black by -k, as "#rrggbb".
std::string Shade(const Node& n, double k);

}  // namespace contentgen
