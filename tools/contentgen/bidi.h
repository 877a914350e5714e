// The reading order of one line of drawn text. HarfBuzz shapes a run of one
// direction only, so a line is cut into runs of one embedding level and the
// runs are put in the order they stand on screen; a number or a Latin word
// inside Persian text then keeps its left-to-right order.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace contentgen {

struct TextRun {
  size_t start = 0, length = 0;  // code points of the line, in logical order
  bool rtl = false;
  bool operator==(const TextRun&) const = default;
};

// The line reads right to left when it holds a right-to-left letter
// (Persian, Arabic, Hebrew), otherwise left to right.
std::vector<TextRun> VisualRuns(const std::u32string& line);

}  // namespace contentgen
