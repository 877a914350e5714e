// Code points of the UTF-8 text the tables hold. The table reader has
// already checked it is UTF-8; a damaged sequence still ends the text, and
// what is no code point at all becomes U+FFFD.
#pragma once

#include <string>

namespace contentgen {

std::u32string CodePoints(const std::string& utf8);

}  // namespace contentgen
