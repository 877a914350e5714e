// Writes small asset fixtures for tests: silent PCM WAV files of an exact
// length (8-bit mono at 8000 Hz, so every length is a whole number of bytes
// and the parsed clip length is exact).
#pragma once

#include <cmath>
#include <string>

#include "platform/files.h"

namespace kudak::test {

inline bool WriteWav(const std::string& path, double seconds) {
  const uint32_t rate = 8000;
  const auto dataBytes = static_cast<uint32_t>(std::lround(seconds * rate));
  Files::Bytes b;
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto put16 = [&](uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
  tag("RIFF");
  put32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  put32(16);
  put16(1);  // PCM
  put16(1);  // mono
  put32(rate);
  put32(rate);  // byte rate
  put16(1);     // block align
  put16(8);     // bits per sample
  tag("data");
  put32(dataBytes);
  b.insert(b.end(), dataBytes, 128);
  auto slash = path.rfind('/');
  if (slash != std::string::npos) Files::MakeDirectories(path.substr(0, slash));
  return Files::WriteAtomic(path, b);
}

}  // namespace kudak::test
