// Bidirectional ordering of one line of text, for the text rasteriser: the
// line's runs of one direction, in the order they appear on screen from
// left to right. Each run is shaped on its own in its own direction, so a
// number or a Latin word inside Persian text keeps its reading order.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kudak::detail {

struct BidiRun {
  size_t start = 0, length = 0;  // a logical range of the line
  bool rtl = false;
  bool operator==(const BidiRun&) const = default;
};

// `rtlBase`: the paragraph reads right to left (a right-to-left field).
std::vector<BidiRun> VisualRuns(const std::u32string& line, bool rtlBase);

// Text stored reversed, to be shown as it stands, holds each mark (a vowel
// sign, the tanween, the hamza above) before its letter; shaped left to
// right a mark rides on the character before it. This puts every run of
// marks that stands before an Arabic letter after that letter.
void MarksAfterTheirLetters(std::u32string& reversed);

std::u32string DecodeUtf8(std::string_view text);  // bad bytes become U+FFFD
std::string EncodeUtf8(std::u32string_view text);

}  // namespace kudak::detail
